// The engine of the page (the core compiled to WebAssembly, run here under node) against the native
// brindle-cli: random cases of the three analyses, all three limit choices, samples from 4 to 100,000 and
// individuals up to 50 standard deviations off the line, each report byte for byte; then a table of
// refusals and faults, each message word for word.
//   node agreement_test.mjs ENGINE_JS BRINDLE_CLI [CASES]
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const [enginePath, cli] = process.argv.slice(2, 4).map((p) => resolve(p));
const caseCount = Number(process.argv[4] || 2000);
const factory = createRequire(import.meta.url)(enginePath);
const module = factory();
const engine = await (module.ready || Promise.resolve(module));
const folder = mkdtempSync(join(tmpdir(), 'brindle-agreement-'));

// A small fixed-seed generator (mulberry32), so that every run checks the same cases.
let seed = 20261216;
function random() {
  seed = (seed + 0x6d2b79f5) | 0;
  let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
  t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}
const between = (low, high) => low + (high - low) * random();
const pick = (list) => list[Math.floor(random() * list.length)];
// As a user types them: a few decimals.
const typed = (value, decimals) => value.toFixed(decimals).replace(/\.?0+$/, '').replace(/^-0$/, '0');

function native(args) {
  try {
    return execFileSync(cli, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  } catch (error) {
    return error.stdout;
  }
}

const OPTIONS = ['--mean-x', '--sd-x', '--mean-y', '--sd-y', '--r', '--n', '--x', '--y'];
const LIMITS = ['two-sided', 'lower', 'upper'];

function bivariateCase() {
  const analysis = random() < 0.5 ? 'correlation' : 'tvalue';
  const n = Math.round(Math.exp(between(Math.log(4), Math.log(100000))));
  const mx = between(-50, 150), sx = between(0.5, 30), my = between(-50, 150), sy = between(0.5, 30);
  // The paired t's variant takes only a correlation from 0 up, as the t implies it.
  const r = analysis === 'tvalue' ? between(0.05, 0.95) : between(-0.95, 0.95);
  const x = mx + sx * between(-3, 3);
  const off = random() < 0.1 ? between(10, 50) : between(-4, 4);
  const predicted = my + (sy / sx) * r * (x - mx);
  const y = predicted + off * sy * Math.sqrt(1 - r * r) * (random() < 0.5 ? -1 : 1);
  let fifth = typed(r, 3);
  if (analysis === 'tvalue') {
    // The paired t that this r gives with these means and SDs.
    const varianceOfDifferences = sx * sx + sy * sy - 2 * r * sx * sy;
    fifth = typed((mx - my) / Math.sqrt(varianceOfDifferences / n), 3);
  }
  const texts = [typed(mx, 2), typed(sx, 2), typed(my, 2), typed(sy, 2), fifth, String(n), typed(x, 2), typed(y, 2)];
  const limits = Math.floor(random() * 3);
  const args = [];
  texts.forEach((text, i) => args.push(i === 4 && analysis === 'tvalue' ? '--t' : OPTIONS[i], text));
  args.push('--limits', LIMITS[limits]);
  return { request: { analysis, texts, limits }, args };
}

// Several predictors: the summary statistics of random raw rows, so that the matrix is one a sample has.
function multipleCase(index) {
  const k = 1 + Math.floor(random() * 4);
  const n = Math.max(k + 3, Math.round(Math.exp(between(Math.log(k + 3), Math.log(2000)))));
  const rowsForMatrix = Math.max(k + 5, 30);
  const data = Array.from({ length: rowsForMatrix }, () => {
    const row = Array.from({ length: k }, () => between(-1, 1));
    row.push(row.reduce((sum, v) => sum + v * between(0, 1), 0) + between(-1, 1));
    return row;
  });
  const m = k + 1;
  const means = Array.from({ length: m }, (_, j) => data.reduce((s, row) => s + row[j], 0) / data.length);
  const cov = (a, b) => data.reduce((s, row) => s + (row[a] - means[a]) * (row[b] - means[b]), 0) / (data.length - 1);
  const sds = means.map((_, j) => Math.sqrt(cov(j, j)));
  const names = Array.from({ length: m }, (_, j) => (j < k ? `x${j + 1}` : 'y'));
  const shownMeans = means.map(() => typed(between(0, 100), 2));
  const shownSds = sds.map(() => typed(between(1, 20), 2));
  const correlations = [];
  const lines = [`variable,mean,sd,${names.join(',')}`];
  for (let i = 0; i < m; ++i) {
    const cells = [];
    for (let j = 0; j < m; ++j) {
      const r = i === j ? 1 : Number((cov(i, j) / (sds[i] * sds[j])).toFixed(3));
      cells.push(String(r));
      if (j > i) correlations.push([names[i], names[j], r]);
    }
    lines.push(`${names[i]},${shownMeans[i]},${shownSds[i]},${cells.join(',')}`);
  }
  const scores = names.map((_, j) => typed(Number(shownMeans[j]) + Number(shownSds[j]) * between(-3, 3) * (j === k && random() < 0.1 ? 10 : 1), 2));
  const file = join(folder, `summary-${index}.csv`);
  writeFileSync(file, lines.join('\n') + '\n');
  const grid = names.map((name, j) => [name, shownMeans[j], shownSds[j], scores[j]]);
  while (grid.length < 7) grid.push(['', '', '', '']);
  const limits = Math.floor(random() * 3);
  const args = ['--summary', file, '--n', String(n), '--scores', names.map((name, j) => `${name}=${scores[j]}`).join(','),
    '--limits', LIMITS[limits]];
  return { request: { analysis: 'multiple', grid, sampleSize: String(n), correlations, limits }, args };
}

let compared = 0, refused = 0;
const started = Date.now();
for (let i = 0; i < caseCount; ++i) {
  const { request, args } = i % 4 === 3 ? multipleCase(i) : bivariateCase();
  const answer = JSON.parse(engine.compute(JSON.stringify(request)));
  const expected = native(args);
  if (answer.outcome === 'success') {
    assert.equal(answer.report.join('\n') + '\n', expected, `case ${i}: ${args.join(' ')}`);
  } else {
    ++refused;
    if (process.env.SHOW_REFUSALS) console.log(answer.messages.at(-1).text.slice(0, 90));
    const json = JSON.parse(native([...args, '--format', 'json']));
    const said = answer.messages.at(-1).text.replace(/\r\n?/g, ' ').replace(/\s+/g, ' ').trim();
    assert.equal(said, json.error.replace(/\s+/g, ' ').trim(), `case ${i}: ${args.join(' ')}`);
  }
  ++compared;
}
console.log(`${compared} random cases agree (${refused} of them refused), ${((Date.now() - started) / 1000).toFixed(1)} s`);

// Refusals and faults: the messages of the native build, word for word.
const long = (digits) => '1' + '0'.repeat(digits - 1);
const table = [
  ['correlation', ['100', 'abc', '105', '15', '0.8', '40', '120', '100']],
  ['correlation', ['100', '15', '105', '15', '1', '40', '120', '100']],
  ['correlation', ['100', '0', '105', '15', '0.8', '40', '120', '100']],
  ['correlation', ['100', '15', '105', '15', '0.8', '3', '120', '100']],
  ['correlation', ['100', '15', '105', '15', '0.8', '', '120', '100']],
  ['correlation', ['100', '15', '105', '15', '0.8', '1000000000', '120', '1000']],
  ['tvalue', ['100', '15', '105', '15', '0.1', '40', '120', '100']],
  ['tvalue', ['100', '15', '105', '15', '0', '40', '120', '100']],
  ['tvalue', ['100', '15', '100', '15', '0', '40', '120', '100']],
  ['correlation', [long(320), '15', '105', '15', '0.8', '40', '120', '100']],
  ['correlation', ['100', long(160), '105', '15', '0.8', '40', '120', '100']],
  ['correlation', ['100', '15', '105', long(160), '0.8', '40', '120', '100']],
  ['correlation', ['100', '15', '105', '15', '0.8', '40', long(200), '100']],
  ['correlation', ['100', '15', '105', '15', '0.8', '40', '120', long(300)]],
  ['correlation', [long(300), '15', '105', '15', '0.8', '40', '120', '100']],
  ['tvalue', [long(200), '15', '105', '15', '0.001', '40', '120', '100']],
];
for (const [analysis, texts] of table) {
  const answer = JSON.parse(engine.compute(JSON.stringify({ analysis, texts, limits: 0 })));
  const args = ['--format', 'json'];
  texts.forEach((text, i) => args.push(i === 4 && analysis === 'tvalue' ? '--t' : OPTIONS[i], text));
  const json = JSON.parse(native(args));
  const said = answer.outcome === 'success' ? undefined : answer.messages.at(-1).text.replace(/\r\n?/g, ' ');
  assert.equal(said?.replace(/\s+/g, ' ').trim(), json.error?.replace(/\s+/g, ' ').trim(), texts.join(','));
}
// Several predictors, where the numbers overflow or a predictor's variance underflows to zero: the faults
// that the native build's floating-point flags report, which the engine notes from the values.
const small = (places) => '0.' + '0'.repeat(places - 1) + '1';
const multipleTable = [
  { name: 'an overflow', x1: [long(301), small(300)], scores: ['5', '7', '9'] },
  { name: 'a variance that underflows to zero', x1: ['10', small(200)], scores: ['11', '7', '9'] },
  { name: 'the same, the individual at the mean', x1: ['10', small(200)], scores: ['10', '7', '9'] },
];
for (const { name, x1, scores } of multipleTable) {
  const names = ['x1', 'x2', 'y'];
  const rows = [['x1', ...x1], ['x2', '5', '2'], ['y', '8', '3']];
  const file = join(folder, 'fault.csv');
  writeFileSync(file, 'variable,mean,sd,x1,x2,y\n' + rows.map((row, i) =>
    [...row, ...[[1, 0.2, 0.3], [0.2, 1, 0.4], [0.3, 0.4, 1]][i]].join(',')).join('\n') + '\n');
  const grid = rows.map((row, i) => [...row, scores[i]]);
  while (grid.length < 7) grid.push(['', '', '', '']);
  const correlations = [['x1', 'x2', 0.2], ['x1', 'y', 0.3], ['x2', 'y', 0.4]];
  const answer = JSON.parse(engine.compute(JSON.stringify({ analysis: 'multiple', grid, sampleSize: '40', correlations, limits: 0 })));
  const json = JSON.parse(native(['--summary', file, '--n', '40', '--scores',
    names.map((n, i) => `${n}=${scores[i]}`).join(','), '--format', 'json']));
  assert.ok(json.error, `${name}: the native build reports a fault`);
  const said = answer.outcome === 'success' ? undefined : answer.messages.at(-1).text;
  assert.equal(said, json.error, name);
}
console.log(`${table.length + multipleTable.length} refusals and faults agree`);
rmSync(folder, { recursive: true, force: true });
