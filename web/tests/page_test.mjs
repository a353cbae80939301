// The page in Debian's Chromium, headless, as a user works it: the worked examples of the three analyses
// typed into the fields found by their labels, their reports against brindle-cli's; refusals shown in the
// page in the native words; the statistics back after a reload; a batch file's results against
// brindle-cli --batch; no request beyond the page itself; no axe-core violation; readable at 360 px.
//   node page_test.mjs PAGE BRINDLE_CLI
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const [pagePath, cli] = process.argv.slice(2).map((p) => resolve(p));
const pageUrl = pathToFileURL(pagePath).href;
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const folder = mkdtempSync(join(tmpdir(), 'brindle-page-'));
const failures = [];

async function check(name, body) {
  try {
    await body();
    console.log(`ok      ${name}`);
  } catch (error) {
    failures.push(name);
    console.log(`FAILED  ${name}\n${error.stack}`);
  }
}

function native(args, input) {
  try {
    return execFileSync(cli, args, { encoding: 'utf8', input, stdio: ['pipe', 'pipe', 'pipe'] });
  } catch (error) {
    return error.stdout;
  }
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--no-first-run', '--no-default-browser-check'],
});
const page = await browser.newPage();
const requests = [];
page.on('request', (request) => requests.push(request.url()));
const pageErrors = [];
page.on('pageerror', (error) => pageErrors.push(error.message));
const client = await page.createCDPSession();
await client.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder, eventsEnabled: true });

async function open() {
  await page.goto(pageUrl);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 60000 });
}

// The control that the label with exactly this text names.
async function byLabel(text) {
  const handle = await page.evaluateHandle((wanted) => {
    const shown = (control) => control && control.getClientRects().length > 0;
    for (const label of document.querySelectorAll('label')) {
      if (label.textContent.trim() !== wanted.trim()) continue;
      const control = label.control || label.querySelector('input, select, textarea');
      if (shown(control) || (control && control.type === 'file')) return control;
    }
    for (const control of document.querySelectorAll('[aria-label]'))
      if (control.getAttribute('aria-label') === wanted && shown(control)) return control;
    return null;
  }, text);
  const element = handle.asElement();
  assert.ok(element, `no control labelled "${text}"`);
  return element;
}

async function typeInto(label, text) {
  const control = await byLabel(label);
  await control.click({ clickCount: 3 });
  await control.evaluate((input) => (input.value = ''));
  if (text !== '') await control.type(text);
}

async function chooseAnalysis(name) {
  const control = await byLabel(name);
  const value = await control.evaluate((radio) => radio.value);
  await control.click();
  // The page marks the analysis once its worksheet is built and its statistics restored.
  await page.waitForFunction((wanted) => document.body.dataset.analysis === wanted, {}, value);
}

async function click(text) {
  const clicked = await page.evaluate((wanted) => {
    const buttons = [...document.querySelectorAll('button')].filter(
      (b) => b.textContent.trim() === wanted && b.offsetParent !== null);
    if (buttons.length === 0) return false;
    buttons[buttons.length - 1].click();
    return true;
  }, text);
  assert.ok(clicked, `no visible button "${text}"`);
}

const resultsText = () => page.$eval('#results-text', (pre) => pre.textContent);

async function compute() {
  const before = await resultsText();
  const messagesBefore = await page.$eval('#message', (m) => !m.hidden);
  assert.ok(!messagesBefore);
  await click('Compute');
  await page.waitForFunction(
    (previous) => document.getElementById('results-text').textContent !== previous || !document.getElementById('message').hidden,
    { timeout: 60000 }, before);
  const message = await page.$eval('#message', (m) => (m.hidden ? '' : m.textContent));
  assert.equal(message, '', 'Compute showed a message');
  const after = await resultsText();
  return after.slice(before.length);
}

async function shownMessage() {
  await page.waitForSelector('#message:not([hidden])', { timeout: 60000 });
  const text = await page.$eval('#message-text', (p) => p.textContent);
  await click('OK');
  return text;
}

const WORKED = ['100', '15', '105', '15', '0.8', '40', '120', '100'];
const OPTIONS = ['--mean-x', '--sd-x', '--mean-y', '--sd-y', '--r', '--n', '--x', '--y'];

async function captions() {
  return page.$$eval('#bivariate-inputs label', (labels) => labels.map((l) => l.textContent));
}

async function typeBivariate(texts) {
  const labels = await captions();
  for (let i = 0; i < texts.length; ++i) await typeInto(labels[i], texts[i]);
}

function nativeArgs(texts, tValue) {
  const args = [];
  texts.forEach((text, i) => args.push(i === 4 && tValue ? '--t' : OPTIONS[i], text));
  return args;
}

const summary = 'variable,mean,sd,age,education,memory\nage,45,12,1,,\neducation,12,3,-0.2,1,\nmemory,31,6.2,-0.45,0.4,1\n';
writeFileSync(join(folder, 'two.csv'), summary);

async function downloadedPath(name) {
  const path = join(folder, name);
  for (let i = 0; i < 600 && !existsSync(path); ++i) await new Promise((r) => setTimeout(r, 100));
  assert.ok(existsSync(path), `${name} was not downloaded`);
  return path;
}

async function downloaded(name) {
  return readFileSync(await downloadedPath(name), 'utf8');
}

await open();

await check('the page opens with the three analyses, each named as the programs are', async () => {
  for (const name of ['Brindle', 'Brindle (paired t)', 'Brindle (multiple predictors)']) await byLabel(name);
  assert.match(await page.$eval('meta[http-equiv="Content-Security-Policy"]', (m) => m.content), /connect-src 'none'/);
});

await check('Brindle: the worked example reports as brindle-cli does, byte for byte', async () => {
  await typeBivariate(WORKED);
  const report = await compute();
  assert.equal(report + '\n', native(nativeArgs(WORKED, false)));
  assert.ok(!(await page.$eval('#chart', (c) => c.hidden)), 'the chart is shown');
  const panels = await page.$$eval('#chart-panels svg', (svgs) => svgs.map((s) => s.textContent));
  assert.equal(panels.length, 2);
  assert.match(panels[0], /The equation and the individual/);
  assert.match(panels[1], /1\.601049% of the population/);
  assert.match(panels[1], /95% limits: 0\.1229292% to 5\.9109986%/);
});

await check('Brindle: decimal commas compute as points do, and the report shows them as typed', async () => {
  await typeBivariate(['100', '15', '105', '15,0', '0,8', '40', '120', '100']);
  const report = await compute();
  const outputs = (text) => text.slice(text.indexOf(' OUTPUTS:')).trimEnd();
  assert.equal(outputs(report), outputs(native(nativeArgs(WORKED, false))));
  assert.match(report, /in sample= 15,0\n/);
  assert.match(report, /= 0,8\n/);
  await typeInto((await captions())[4], '0,8.1');
  await click('Compute');
  assert.match(await shownMessage(), /Use one decimal mark, a point or a comma/);
  await typeBivariate(WORKED);
});

await check('Brindle: the source of the statistics is reported as brindle-cli --source reports it, and kept', async () => {
  const cited = 'Smith & Jones (2001), Table 3; UK adults, 60-79';
  await typeBivariate(WORKED);
  await typeInto('Source of the statistics:', cited);
  const report = await compute();
  const outputs = (text) => text.slice(text.indexOf(' INPUTS:')).trimEnd();
  assert.equal(outputs(report), outputs(native([...nativeArgs(WORKED, false), '--source', cited])));
  await open();
  await chooseAnalysis('Brindle');
  assert.equal(await (await byLabel('Source of the statistics:')).evaluate((t) => t.value), cited);
  await typeInto('Source of the statistics:', '');
  await typeBivariate(WORKED);
  await compute();
});

await check('Brindle (paired t): the example reports as brindle-cli --t does', async () => {
  await chooseAnalysis('Brindle (paired t)');
  const texts = ['100', '15', '105', '15', '-2.5', '40', '120', '100'];
  await typeBivariate(texts);
  await click('Clear Results');
  const report = await compute();
  assert.equal(report + '\n', native(nativeArgs(texts, true)));
});

await check('refusals are shown in the page in the native words, and the focus goes to the field', async () => {
  await chooseAnalysis('Brindle');
  const table = [
    ['100', 'abc', '105', '15', '0.8', '40', '120', '100'],
    ['100', '15', '105', '15', '1', '40', '120', '100'],
    ['100', '15', '105', '15', '0.8', '3', '120', '100'],
    ['1' + '0'.repeat(319), '15', '105', '15', '0.8', '40', '120', '100'],
    ['100', '1' + '0'.repeat(160), '105', '15', '0.8', '40', '120', '100'],
    ['100', '15', '105', '15', '0.8', '', '120', '100'],
  ];
  for (const texts of table) {
    await typeBivariate(texts);
    const result = JSON.parse(native([...nativeArgs(texts, false), '--format', 'json']));
    await click('Compute');
    const shown = await shownMessage();
    assert.equal(shown.replace(/\s+/g, ' ').trim(), result.error.replace(/\s+/g, ' ').trim());
  }
  await chooseAnalysis('Brindle (paired t)');
  const zeroT = ['100', '15', '105', '15', '0', '40', '120', '100'];
  await typeBivariate(zeroT);
  await click('Compute');
  assert.equal(await shownMessage(), JSON.parse(native([...nativeArgs(zeroT, true), '--format', 'json'])).error);
});

await check('Brindle (multiple predictors): grid, matrix window and report as brindle-cli --summary', async () => {
  await chooseAnalysis('Brindle (multiple predictors)');
  await click('Clear Data');
  const rows = [['age', '45', '12', '71'], ['education', '12', '3', '10'], ['memory', '31', '6.2', '22']];
  const columns = ['Variable', 'Mean', 'SD', "Individual's score"];
  for (let row = 0; row < rows.length; ++row)
    for (let column = 0; column < 4; ++column) await typeInto(`${columns[column]}, row ${row + 1}`, rows[row][column]);
  await typeInto('Sample size:', '120');
  await click('Correlations...');
  await page.waitForSelector('#matrix-dialog[open]');
  await typeInto('Correlation between education and age', '-0.2');
  assert.equal(await (await byLabel('Correlation between age and education')).evaluate((i) => i.value), '-0.2',
    'a value typed below the diagonal appears above it');
  await typeInto('Correlation between memory and age', '-0.45');
  await typeInto('Correlation between memory and education', '0.4');
  await click('Continue');
  await page.waitForSelector('#matrix-dialog:not([open])');
  await click('Clear Results');
  const report = await compute();
  const expected = native(['--summary', join(folder, 'two.csv'), '--n', '120', '--scores', 'age=71,education=10,memory=22']);
  assert.equal(report + '\n', expected);
  assert.match(report, /95% confidence limits on the percentage = 18\.1330449% to 48\.3813185%/);
  const panels = await page.$$eval('#chart-panels svg', (svgs) => svgs.map((s) => s.textContent));
  assert.match(panels[0], /The prediction and the individual/);
});

await check('the chart of the last case saves as SVG and as PNG', async () => {
  await click('Save chart as SVG');
  const svg = await downloaded('chart.svg');
  assert.match(svg, /^<svg/);
  for (const text of ['How unusual the discrepancy is', 'Normal deviate of the percentage beyond the individual', '95% interval'])
    assert.ok(svg.includes(text), text);
  await click('Save chart as PNG');
  const png = readFileSync(await downloadedPath('chart.png'));
  assert.equal(png.subarray(1, 4).toString('latin1'), 'PNG');
  assert.equal(png.readUInt32BE(16), 1200);
});

await check('a reload restores each analysis\'s statistics but not the individual\'s scores', async () => {
  await open();
  await chooseAnalysis('Brindle (multiple predictors)');
  assert.equal(await (await byLabel('Variable, row 2')).evaluate((i) => i.value), 'education');
  assert.equal(await (await byLabel('Sample size:')).evaluate((i) => i.value), '120');
  assert.equal(await (await byLabel("Individual's score, row 1")).evaluate((i) => i.value), '');
  await chooseAnalysis('Brindle');
  const labels = await captions();
  assert.equal(await (await byLabel(labels[4])).evaluate((i) => i.value), '0.8');
  assert.equal(await (await byLabel(labels[6])).evaluate((i) => i.value), '');
});

await check('a summary file\'s numbers fill the fields as plain decimals that compute as brindle-cli --summary, before and after a reload', async () => {
  const file = (ageMean, ageSd, n) => 'variable,mean,sd,age,education,memory,n\n' +
    `age,${ageMean},${ageSd},1,0.31,-0.22,${n}\neducation,12.4,2.9,0.31,1,0.40,${n}\nmemory,31.0,6.2,-0.22,0.40,1,${n}\n`;
  // The file, what the fields show, and the individual's scores (at the mean of age where that is the value).
  const table = [
    ...['100000', '2e5', '1e6', '2147483647'].map((n) => [file('45.2', '12.1', n), ['45.2', '12.1', String(Number(n))], ['45.2', '12.4', '31']]),
    ...[['0.00001', '0.00001'], ['1.25e-4', '0.000125'], ['-1e-4', '-0.0001'], ['123456.789', '123456.789'], ['1e15', '1000000000000000']]
      .map(([mean, shown]) => [file(mean, '12.1', '40'), [shown, '12.1', '40'], [shown, '10', '20']]),
    [file('45.2', '2e6', '40'), ['45.2', '2000000', '40'], ['50', '10', '20']],
  ];
  const path = join(folder, 'published.csv');
  const typeScores = async (scores) => {
    for (let row = 0; row < 3; ++row) await typeInto(`Individual's score, row ${row + 1}`, scores[row]);
  };
  for (const [text, shown, scores] of table) {
    writeFileSync(path, text);
    await chooseAnalysis('Brindle (multiple predictors)');
    await click('Help with matrix...');
    await (await byLabel('Open summary file...')).uploadFile(path);
    await page.waitForFunction(() => document.getElementById('help-panel').hidden);
    assert.deepEqual([await (await byLabel('Mean, row 1')).evaluate((i) => i.value),
      await (await byLabel('SD, row 1')).evaluate((i) => i.value),
      await (await byLabel('Sample size:')).evaluate((i) => i.value)], shown);
    await typeScores(scores);
    await click('Clear Results');
    const expected = native(['--summary', path, '--scores', `age=${scores[0]},education=${scores[1]},memory=${scores[2]}`]);
    assert.equal((await compute()) + '\n', expected, text);
    await open();
    await chooseAnalysis('Brindle (multiple predictors)');
    await typeScores(scores);
    assert.equal((await compute()) + '\n', expected, `${text} after a reload`);
  }
  writeFileSync(path, 'variable,mean,sd,a,b\na,1,2,1,0.5\nb,1e300,3,0.5,1\n');
  await click('Help with matrix...');
  await (await byLabel('Open summary file...')).uploadFile(path);
  assert.match(await shownMessage(), /^SUMMARY FILE ERROR\s*\(  published\.csv  \)\s*Line 3: the mean of b is 1e\+300, which no field/);
  assert.equal(await (await byLabel('Variable, row 1')).evaluate((i) => i.value), 'age', 'nothing of the file is loaded');
  await click('Close Help');
});

await check('a batch file gives what brindle-cli --batch gives for it, CSV and JSON Lines', async () => {
  const cases = 'id,mean_x,sd_x,mean_y,sd_y,r,n,x,y,limits\n' +
    'P1,100,15,105,15,0.8,40,120,100,\nP2,100,15,105,15,0.8,40,90,130,lower\nP3,100,abc,105,15,0.8,40,90,130,\n' +
    'P4,50,10,50,10,0.5,4,0,-3000,\n';
  const file = join(folder, 'cases.csv');
  writeFileSync(file, cases);
  await chooseAnalysis('Brindle');
  await (await byLabel('Batch file (CSV):')).uploadFile(file);
  await (await byLabel('Results as:')).select('csv');
  await click('Run batch');
  assert.equal(await downloaded('cases-results.csv'), native(['--batch', file, '--jobs', '1']));
  await (await byLabel('Results as:')).select('json');
  await click('Run batch');
  assert.equal(await downloaded('cases-results.jsonl'), native(['--batch', file, '--format', 'json', '--jobs', '1']));
});

await check('Cancel stops a batch, saves nothing, and the page computes on', async () => {
  const slow = join(folder, 'slow.csv');
  writeFileSync(slow, 'mean_x,sd_x,mean_y,sd_y,r,n,x,y\n' + '0,1,0,1,0.5,4,0,-3000\n'.repeat(20));
  await (await byLabel('Batch file (CSV):')).uploadFile(slow);
  await click('Run batch');
  await page.waitForFunction(() => !document.getElementById('batch-cancel-button').disabled);
  await click('Cancel');
  await page.waitForFunction(() => document.getElementById('batch-status').textContent.startsWith('Cancelled'));
  assert.ok(!existsSync(join(folder, 'slow-results.jsonl')) && !existsSync(join(folder, 'slow-results.csv')));
  await click('Clear Results');
  await typeBivariate(WORKED);
  assert.equal((await compute()) + '\n', native(nativeArgs(WORKED, false)));
});

await check('the page made no request beyond itself', async () => {
  const outside = requests.filter((url) => url !== pageUrl && !url.startsWith('blob:') && !url.startsWith('data:'));
  assert.deepEqual(outside, []);
  const blocked = await page.evaluate(() => fetch('https://example.org/').then(() => 'fetched', () => 'blocked'));
  assert.equal(blocked, 'blocked');
  assert.deepEqual(pageErrors, []);
});

await check('axe-core finds no violation, with results, chart and matrix window shown', async () => {
  await chooseAnalysis('Brindle');
  await typeBivariate(WORKED);
  await compute();
  await page.evaluate(axeSource);
  const run = async () => page.evaluate(async () => {
    const results = await window.axe.run(document);
    return results.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
  assert.deepEqual(await run(), []);
  await chooseAnalysis('Brindle (multiple predictors)');
  await click('Help with matrix...');
  assert.deepEqual(await run(), []);
  await click('Close Help');
  await click('Correlations...');
  await page.waitForSelector('#matrix-dialog[open]');
  assert.deepEqual(await run(), []);
  await click('Return to Worksheet');
});

await check('at 360 px wide nothing needs a sideways scroll', async () => {
  await page.setViewport({ width: 360, height: 740 });
  await chooseAnalysis('Brindle');
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
  assert.ok(overflow <= 0, `the page is ${overflow} px wider than the window`);
  if (process.env.BRINDLE_SCREENSHOTS) await page.screenshot({ path: join(process.env.BRINDLE_SCREENSHOTS, 'page-360.png'), fullPage: true });
  await page.setViewport({ width: 1280, height: 900 });
  if (process.env.BRINDLE_SCREENSHOTS) await page.screenshot({ path: join(process.env.BRINDLE_SCREENSHOTS, 'page-1280.png'), fullPage: true });
});

await browser.close();
rmSync(folder, { recursive: true, force: true });
if (failures.length) {
  console.log(`${failures.length} failed: ${failures.join('; ')}`);
  process.exit(1);
}
