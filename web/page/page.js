// The page: the worksheets of the three analyses, the results, the chart and the batch, over the engine
// (the core compiled to WebAssembly) running in a Web Worker. The page only moves texts: every number,
// message and report line comes from the engine.
'use strict';

const $ = (id) => document.getElementById(id);

// The engine in its worker; call() answers with a promise. A cancelled batch ends the worker, and a new
// one takes its place.
class Engine {
  constructor() {
    const source = $('engine-source').textContent + '\n' + $('worker-source').textContent;
    this.url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    this.next = 1;
    this.start();
  }

  start() {
    this.pending = new Map();
    this.worker = new Worker(this.url);
    this.worker.onmessage = (event) => {
      const { id, result, progress, error } = event.data;
      const request = this.pending.get(id);
      if (!request) return;
      if (progress !== undefined) {
        if (request.onProgress) request.onProgress(progress);
        return;
      }
      this.pending.delete(id);
      if (error !== undefined) request.reject(new Error(error));
      else request.resolve(JSON.parse(result));
    };
    // The engine could not start or stopped: every request waiting on it fails, and a new worker waits.
    this.worker.onerror = (event) => {
      event.preventDefault();
      const waiting = [...this.pending.values()];
      this.worker.terminate();
      this.start();
      for (const request of waiting) request.reject(new Error(event.message || 'the engine stopped'));
    };
  }

  call(name, args, onProgress) {
    const id = this.next++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, onProgress });
      this.worker.postMessage({ id, call: name, args });
    });
  }

  restart() {
    this.worker.terminate();
    for (const request of this.pending.values()) request.reject(new Error('cancelled'));
    this.start();
  }
}

const engine = new Engine();
let profiles = null;
let analysis = 'correlation';
let correlations = []; // [name, name, r] for the analysis with several predictors
let resultsLines = [];
let lastChart = null;
let busy = false;
let batchEquationChosen = false;

const storageKey = (name) => `brindle.${name}`;

function stored(name) {
  try {
    return localStorage.getItem(storageKey(name));
  } catch {
    return null;
  }
}

function store(name, value) {
  try {
    if (value === null) localStorage.removeItem(storageKey(name));
    else localStorage.setItem(storageKey(name), value);
  } catch {
    // Storage may be switched off: the page works on without it.
  }
}

// ---- Messages, shown in the page one after another; OK moves on, then to the field to correct.

let messageQueue = [];
let afterMessages = null;

function showMessages(messages, then, inDialog = false) {
  messageQueue = messages.slice();
  afterMessages = then;
  nextMessage(inDialog);
}

function nextMessage(inDialog) {
  const panel = inDialog ? $('matrix-message') : $('message');
  const text = inDialog ? $('matrix-message-text') : $('message-text');
  const ok = inDialog ? $('matrix-message-ok') : $('message-ok');
  if (messageQueue.length === 0) {
    panel.hidden = true;
    const then = afterMessages;
    afterMessages = null;
    if (then) then();
    return;
  }
  const message = messageQueue.shift();
  panel.className = `message ${message.kind}`;
  text.textContent = message.text.replace(/\r\n?/g, '\n');
  panel.hidden = false;
  ok.onclick = () => nextMessage(inDialog);
  ok.focus();
}

// ---- The worksheet.

function bivariateInput(k) {
  return $(`input-${k}`);
}

function buildBivariateInputs() {
  const container = $('bivariate-inputs');
  container.replaceChildren();
  const captions = profiles[analysis].captions;
  captions.forEach((caption, i) => {
    const field = document.createElement('div');
    field.className = 'field';
    const label = document.createElement('label');
    label.htmlFor = `input-${i + 1}`;
    label.textContent = caption;
    const input = document.createElement('input');
    input.type = 'text';
    input.id = `input-${i + 1}`;
    input.inputMode = 'decimal';
    input.autocomplete = 'off';
    field.append(label, input);
    container.appendChild(field);
  });
}

const GRID_COLUMNS = ['Variable', 'Mean', 'SD', "Individual's score"];

function buildGrid() {
  const body = $('grid').tBodies[0];
  body.replaceChildren();
  for (let row = 0; row < profiles.multiple.rows; ++row) {
    const tr = document.createElement('tr');
    const th = document.createElement('th');
    th.scope = 'row';
    th.textContent = String(row + 1);
    tr.appendChild(th);
    GRID_COLUMNS.forEach((name, column) => {
      const td = document.createElement('td');
      const input = document.createElement('input');
      input.type = 'text';
      input.id = `cell-${row}-${column}`;
      input.autocomplete = 'off';
      if (column > 0) input.inputMode = 'decimal';
      input.setAttribute('aria-label', `${name}, row ${row + 1}`);
      td.appendChild(input);
      tr.appendChild(td);
    });
    body.appendChild(tr);
  }
}

function gridTexts() {
  const grid = [];
  for (let row = 0; row < profiles.multiple.rows; ++row)
    grid.push(GRID_COLUMNS.map((_, column) => $(`cell-${row}-${column}`).value));
  return grid;
}

function limitsChoice() {
  return Number(document.querySelector('input[name="limits"]:checked').value);
}

function noteLines() {
  const text = $('notes').value;
  return text === '' ? [] : text.split(/\r?\n/);
}

function request(extra = {}) {
  const base = {
    analysis, limits: limitsChoice(), notes: noteLines(), source: $('source').value, resultsHaveLines: resultsLines.length > 0,
  };
  if (analysis === 'multiple')
    Object.assign(base, { grid: gridTexts(), sampleSize: $('sample-size').value, correlations });
  else base.texts = Array.from({ length: 8 }, (_, i) => bivariateInput(i + 1).value);
  return Object.assign(base, extra);
}

function focusTarget(focus) {
  if (!focus) return null;
  if (focus === 'sampleSize') return $('sample-size');
  if (focus === 'correlations') return $('correlations-button');
  if (focus.input) return bivariateInput(focus.input);
  if (focus.row !== undefined) return $(`cell-${focus.row}-${focus.column}`);
  return null;
}

function focusOn(target) {
  if (!target) return;
  if (target.closest('#help-panel') === null) $('help-panel').hidden = true;
  target.focus();
  if (target.select) target.select();
}

function fillGrid(summary) {
  for (let row = 0; row < profiles.multiple.rows; ++row)
    for (let column = 0; column < GRID_COLUMNS.length; ++column)
      $(`cell-${row}-${column}`).value = (summary.grid[row] || [])[column] || '';
  $('sample-size').value = summary.sampleSize;
  $('source').value = summary.source || '';
  correlations = summary.correlations;
}

async function restoreStatistics() {
  const saved = stored(analysis);
  // With one predictor the source is kept beside the statistics; a summary file holds its own.
  $('source').value = analysis === 'multiple' ? '' : stored(`${analysis}.source`) || '';
  if (analysis === 'multiple') {
    correlations = [];
    if (!saved) return;
    const summary = await engine.call('readSummary', [saved]);
    if (!summary.error) fillGrid(summary);
  } else if (saved) {
    try {
      JSON.parse(saved).forEach((text, i) => (bivariateInput(i + 1).value = text));
    } catch {
      store(analysis, null);
    }
  }
}

async function chooseAnalysis(name) {
  analysis = name;
  delete document.body.dataset.analysis;
  const multiple = name === 'multiple';
  $('bivariate-inputs').hidden = multiple;
  $('multiple-inputs').hidden = !multiple;
  $('about-text').textContent = profiles[name].about;
  document.title = `${name === 'correlation' ? 'Brindle' : name === 'tvalue' ? 'Brindle (paired t)' : 'Brindle (multiple predictors)'}`;
  if (multiple) buildGrid();
  else buildBivariateInputs();
  // With several predictors every row is an individual for the worksheet's equation.
  const equation = $('batch-equation');
  equation.checked = multiple || batchEquationChosen;
  equation.disabled = multiple;
  $('message').hidden = true;
  await restoreStatistics();
  document.body.dataset.analysis = name; // the worksheet is ready, its statistics restored
}

function setBusy(text) {
  busy = text !== '';
  $('busy').textContent = text;
  $('worksheet').setAttribute('aria-busy', busy ? 'true' : 'false');
  $('compute-button').disabled = busy;
}

async function compute() {
  if (busy) return;
  setBusy('Computing…');
  let response;
  try {
    response = await engine.call('compute', [JSON.stringify(request())]);
  } catch (error) {
    response = { outcome: 'failed', messages: [{ kind: 'error', text: `The computation stopped: ${error.message}` }] };
  } finally {
    setBusy('');
  }
  if (response.save !== undefined) {
    store(analysis, typeof response.save === 'string' ? response.save : JSON.stringify(response.save));
    if (analysis !== 'multiple') store(`${analysis}.source`, $('source').value.trim() || null);
  }
  const success = response.outcome === 'success';
  if (success) {
    resultsLines = resultsLines.concat(response.report);
    const text = $('results-text');
    text.textContent = resultsLines.join('\n');
    text.scrollTop = text.scrollHeight;
    lastChart = response.chart;
    Chart.draw(lastChart, $('chart-panels'));
    $('chart').hidden = false;
  }
  showMessages(response.messages, () => {
    if (success) focusOn($('results-text'));
    else focusOn(focusTarget(response.focus));
  });
}

function clearData() {
  if (analysis === 'multiple') {
    for (const input of $('grid').querySelectorAll('input')) input.value = '';
    $('sample-size').value = '';
    correlations = [];
  } else {
    for (let k = 1; k <= 8; ++k) bivariateInput(k).value = '';
  }
  $('notes').value = '';
  $('source').value = '';
  store(analysis, null);
  if (analysis !== 'multiple') store(`${analysis}.source`, null);
  focusOn(analysis === 'multiple' ? $('cell-0-0') : bivariateInput(1));
}

// ---- The correlation matrix (several predictors).

let matrixNames = [];
let matrixOrder = [];

function onMatrixKey(event) {
  if (event.key !== 'Tab' || !$('matrix-message').hidden) return;
  const at = matrixOrder.indexOf(document.activeElement);
  if (at < 0) return;
  event.preventDefault();
  const next = matrixOrder[(at + (event.shiftKey ? matrixOrder.length - 1 : 1)) % matrixOrder.length];
  next.focus();
  if (next.select) next.select();
}

function matrixCell(i, j) {
  return $(`matrix-${i}-${j}`);
}

async function openMatrix() {
  const answer = await engine.call('matrixNames', [JSON.stringify(request())]);
  if (answer.messages) {
    showMessages(answer.messages, () => focusOn(focusTarget(answer.focus)));
    return;
  }
  matrixNames = answer.names;
  const table = $('matrix');
  table.replaceChildren();
  const head = table.createTHead().insertRow();
  head.appendChild(document.createElement('td'));
  for (const name of matrixNames) {
    const th = document.createElement('th');
    th.scope = 'col';
    th.textContent = name;
    head.appendChild(th);
  }
  const body = table.createTBody();
  matrixNames.forEach((rowName, i) => {
    const tr = body.insertRow();
    const th = document.createElement('th');
    th.scope = 'row';
    th.textContent = rowName;
    tr.appendChild(th);
    matrixNames.forEach((columnName, j) => {
      const input = document.createElement('input');
      input.type = 'text';
      input.id = `matrix-${i}-${j}`;
      input.value = answer.cells[i][j];
      input.autocomplete = 'off';
      input.setAttribute('aria-label', `Correlation between ${rowName} and ${columnName}`);
      if (i === j) {
        input.readOnly = true;
        input.tabIndex = -1;
      } else {
        input.inputMode = 'decimal';
        input.addEventListener('input', () => (matrixCell(j, i).value = input.value));
      }
      tr.insertCell().appendChild(input);
    });
  });
  // Tab moves through the lower triangle row by row, as a published table gives it, then the upper one.
  matrixOrder = [];
  for (const lower of [true, false])
    matrixNames.forEach((_, i) => matrixNames.forEach((__, j) => {
      if (lower ? j < i : j > i) matrixOrder.push(matrixCell(i, j));
    }));
  matrixOrder.push($('continue-button'), $('matrix-clear-button'), $('matrix-return-button'));
  $('matrix-message').hidden = true;
  $('matrix-dialog').showModal();
  if (matrixNames.length > 1) matrixCell(1, 0).focus();
}

async function continueMatrix() {
  const cells = matrixNames.map((_, i) => matrixNames.map((__, j) => matrixCell(i, j).value));
  const answer = await engine.call('readMatrixCells', [JSON.stringify({ names: matrixNames, cells, correlations })]);
  if (answer.messages) {
    showMessages(answer.messages, () => {
      const cell = matrixCell(answer.focus.row, answer.focus.column);
      cell.focus();
      cell.select();
    }, true);
    return;
  }
  correlations = answer.correlations;
  $('matrix-dialog').close();
  $('compute-button').focus();
}

function clearMatrix() {
  matrixNames.forEach((_, i) => matrixNames.forEach((__, j) => {
    if (i !== j) matrixCell(i, j).value = '';
  }));
  if (matrixNames.length > 1) matrixCell(1, 0).focus();
}

// ---- Files: reading a chosen file, and downloads.

function readFile(input) {
  return new Promise((resolve, reject) => {
    const file = input.files[0];
    if (!file) return resolve(null);
    const reader = new FileReader();
    reader.onload = () => resolve({ name: file.name, text: reader.result });
    reader.onerror = () => reject(reader.error);
    reader.readAsText(file);
  });
}

function download(name, blob) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

async function openSummary() {
  const file = await readFile($('summary-file'));
  $('summary-file').value = '';
  if (!file) return;
  const summary = await engine.call('readSummary', [file.text]);
  if (summary.error) {
    showMessages([{ kind: 'warning', text: `SUMMARY FILE ERROR\r(  ${file.name}  )\r\r${summary.error}` }], () =>
      $('close-help-button').focus());
    return;
  }
  fillGrid(summary);
  $('help-panel').hidden = true;
  focusOn($('cell-0-3'));
}

async function saveSummary() {
  const answer = await engine.call('writeSummary', [JSON.stringify(request())]);
  if (answer.messages) {
    showMessages(answer.messages, () => focusOn(focusTarget(answer.focus)));
    return;
  }
  download('summary.csv', new Blob([answer.text], { type: 'text/csv' }));
}

// ---- Results and chart.

function saveOutput() {
  download('results.txt', new Blob([resultsLines.join('\r\n')], { type: 'text/plain' }));
}

function clearResults() {
  resultsLines = [];
  $('results-text').textContent = '';
  lastChart = null;
  $('chart').hidden = true;
  $('chart-panels').replaceChildren();
}

function saveChartSvg() {
  if (!lastChart) return;
  download('chart.svg', new Blob([Chart.fileText(lastChart).text], { type: 'image/svg+xml' }));
}

function saveChartPng() {
  if (!lastChart) return;
  const { text, width, height } = Chart.fileText(lastChart);
  const image = new Image();
  image.onload = () => {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d');
    context.fillStyle = '#fff';
    context.fillRect(0, 0, width, height);
    context.drawImage(image, 0, 0);
    URL.revokeObjectURL(image.src);
    canvas.toBlob((blob) => download('chart.png', blob), 'image/png');
  };
  image.src = URL.createObjectURL(new Blob([text], { type: 'image/svg+xml' }));
}

// ---- Batch.

let batchRunning = false;

async function runBatch() {
  if (batchRunning) return;
  const file = await readFile($('batch-file'));
  if (!file) {
    showMessages([{ kind: 'warning', text: 'Choose a CSV file of cases first.' }], () => $('batch-file').focus());
    return;
  }
  const format = $('batch-format').value;
  const equation = $('batch-equation').checked ? (analysis === 'multiple' ? 'multiple' : 'bivariate') : 'none';
  const rows = Math.max(1, file.text.split(/\r\n|\r|\n/).filter((line) => line.trim() !== '').length - 1);
  const progress = $('batch-progress');
  progress.max = rows;
  progress.value = 0;
  progress.hidden = false;
  batchRunning = true;
  $('batch-run-button').disabled = true;
  $('batch-cancel-button').disabled = false;
  $('batch-status').textContent = `Computing ${file.name}…`;
  let answer;
  try {
    answer = await engine.call('batch', [JSON.stringify(request({ format, equation, fileName: file.name })), file.text],
      (done) => (progress.value = Math.min(done, rows)));
  } catch (error) {
    $('batch-status').textContent = error.message === 'cancelled'
      ? 'Cancelled: no results were saved.'
      : `The batch stopped (${error.message}): no results were saved.`;
    return;
  } finally {
    batchRunning = false;
    $('batch-run-button').disabled = false;
    $('batch-cancel-button').disabled = true;
    progress.hidden = true;
  }
  if (answer.messages) {
    $('batch-status').textContent = '';
    showMessages(answer.messages, () => focusOn(focusTarget(answer.focus)));
    return;
  }
  const said = answer.errors.replace(/^brindle-cli: /gm, '').trim();
  if (!answer.done) {
    $('batch-status').textContent = '';
    showMessages([{ kind: 'warning', text: said }], () => $('batch-file').focus());
    return;
  }
  const name = file.name.replace(/\.[^.]*$/, '') + (format === 'json' ? '-results.jsonl' : '-results.csv');
  download(name, new Blob([answer.output], { type: format === 'json' ? 'application/jsonl' : 'text/csv' }));
  $('batch-status').textContent = `Saved ${name}.` + (said ? ` ${said}` : '');
}

function cancelBatch() {
  if (batchRunning) engine.restart();
}

// ---- Start.

async function start() {
  profiles = await engine.call('profiles', []);
  for (const radio of document.querySelectorAll('input[name="analysis"]'))
    radio.addEventListener('change', () => chooseAnalysis(radio.value));
  $('compute-button').addEventListener('click', compute);
  $('clear-data-button').addEventListener('click', clearData);
  $('correlations-button').addEventListener('click', openMatrix);
  $('continue-button').addEventListener('click', continueMatrix);
  $('matrix-clear-button').addEventListener('click', clearMatrix);
  $('matrix-dialog').addEventListener('keydown', onMatrixKey);
  $('matrix-return-button').addEventListener('click', () => $('matrix-dialog').close());
  $('matrix-dialog').addEventListener('close', () => {
    if (!$('multiple-inputs').hidden) $('compute-button').focus();
  });
  $('help-button').addEventListener('click', () => {
    $('help-panel').hidden = false;
    $('close-help-button').focus();
  });
  $('close-help-button').addEventListener('click', () => {
    $('help-panel').hidden = true;
    $('help-button').focus();
  });
  $('summary-file').addEventListener('change', openSummary);
  $('save-summary-button').addEventListener('click', saveSummary);
  $('save-output-button').addEventListener('click', saveOutput);
  $('print-button').addEventListener('click', () => window.print());
  $('clear-results-button').addEventListener('click', clearResults);
  $('save-svg-button').addEventListener('click', saveChartSvg);
  $('save-png-button').addEventListener('click', saveChartPng);
  $('batch-run-button').addEventListener('click', runBatch);
  $('batch-cancel-button').addEventListener('click', cancelBatch);
  $('batch-equation').addEventListener('change', () => {
    if (analysis !== 'multiple') batchEquationChosen = $('batch-equation').checked;
  });
  const chosen = document.querySelector('input[name="analysis"]:checked').value;
  await chooseAnalysis(chosen);
  document.body.dataset.ready = 'true';
}

start();
