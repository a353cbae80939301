// Makes the one self-contained page: the HTML with its style sheet and script inline, the engine and the
// worker's script as text the page hands to its Web Worker, and a Content-Security-Policy that allows the
// inline style and script by their SHA-256 and nothing else but the worker, WebAssembly and the chart's
// images: no connection, no other script.
//   node assemble.mjs PAGE_FOLDER ENGINE_JS VERSION OUTPUT_HTML
import { createHash } from 'node:crypto';
import { readFileSync, renameSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [pageFolder, enginePath, version, output] = process.argv.slice(2);
const read = (name) => readFileSync(join(pageFolder, name), 'utf8');
const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;

// Text inside a script element ends at "</script" and is parsed oddly after "<!--": neither may occur.
function scriptText(text, name) {
  if (/<\/script|<!--/i.test(text)) throw new Error(`${name} holds text that would end its script element`);
  return text;
}

const style = read('brindle.css');
const script = scriptText(read('chart.js') + '\n' + read('page.js'), 'the page script');
const engine = scriptText(readFileSync(enginePath, 'utf8'), 'the engine');
const worker = scriptText(read('worker.js'), 'the worker script');
const policy = [
  "default-src 'none'",
  `script-src ${hash(script)} 'wasm-unsafe-eval'`,
  `style-src ${hash(style)}`,
  'worker-src blob:',
  'img-src blob:',
  "connect-src 'none'",
  "base-uri 'none'",
  "form-action 'none'",
].join('; ');

const parts = {
  '@CONTENT_SECURITY_POLICY@': policy,
  '@STYLE@': style,
  '@SCRIPT@': script,
  '@ENGINE@': engine,
  '@WORKER@': worker,
  '@VERSION@': version,
};
const page = read('brindle.html').replace(/@[A-Z_]+@/g, (name) => {
  if (!(name in parts)) throw new Error(`unknown placeholder ${name}`);
  return parts[name];
});
// A page is replaced only once it is whole.
writeFileSync(`${output}.part`, page);
renameSync(`${output}.part`, output);
