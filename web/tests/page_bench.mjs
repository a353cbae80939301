// How long a Compute takes in the page, in headless Chromium (from the request to the Web Worker to its
// answer), against the native brindle-cli on the same case in the same run (the whole process, start-up
// included): medians of repeated runs, for the worked example and for a case far from the line.
//   node page_bench.mjs PAGE BRINDLE_CLI
import { execFileSync } from 'node:child_process';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const [pagePath, cli] = process.argv.slice(2).map((p) => resolve(p));
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
const cases = [
  { name: 'worked example', texts: ['100', '15', '105', '15', '0.8', '40', '120', '100'], runs: 21 },
  { name: 'far case (N 4, Y -3000)', texts: ['0', '1', '0', '1', '0.5', '4', '0', '-3000'], runs: 5 },
];
const OPTIONS = ['--mean-x', '--sd-x', '--mean-y', '--sd-y', '--r', '--n', '--x', '--y'];

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
});
const page = await browser.newPage();
await page.goto(pathToFileURL(pagePath).href);
await page.waitForSelector('body[data-ready="true"]', { timeout: 60000 });
for (const { name, texts, runs } of cases) {
  const inPage = await page.evaluate(async (texts, runs) => {
    const times = [];
    for (let i = 0; i < runs; ++i) {
      const start = performance.now();
      await engine.call('compute', [JSON.stringify({ analysis: 'correlation', texts, limits: 0 })]);
      times.push(performance.now() - start);
    }
    return times;
  }, texts, runs);
  const nativeTimes = [];
  for (let i = 0; i < runs; ++i) {
    const start = process.hrtime.bigint();
    execFileSync(cli, texts.flatMap((text, k) => [OPTIONS[k], text]));
    nativeTimes.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  const page_ = median(inPage), native = median(nativeTimes);
  console.log(`${name}: page ${page_.toFixed(1)} ms, native brindle-cli ${native.toFixed(1)} ms, ratio ${(page_ / native).toFixed(1)}`);
}
await browser.close();
