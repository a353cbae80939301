// The chart of the last case as inline SVG, drawn from the numbers of the core's chart model (the same
// model the desktop programs draw): the first panel (the regression line, or with several predictors the
// obtained score against the predicted one) and the discrepancy panel. Black, greys and hatching only.
const Chart = (() => {
  const SVG = 'http://www.w3.org/2000/svg';
  const WIDTH = 600, HEIGHT = 480;
  const PLOT = { left: 70, right: 20, top: 40, bottom: 110 };

  function element(name, attributes, parent, text) {
    const node = document.createElementNS(SVG, name);
    for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, String(value));
    if (text !== undefined) node.textContent = text;
    if (parent) parent.appendChild(node);
    return node;
  }

  // A step of 1, 2 or 5 times a power of ten that cuts the range into about six parts or fewer.
  function niceStep(range) {
    const rough = range > 0 ? range / 6 : 1;
    const power = Math.pow(10, Math.floor(Math.log10(rough)));
    for (const factor of [1, 2, 5]) if (factor * power >= rough) return factor * power;
    return 10 * power;
  }

  function scales(x, y) {
    const width = WIDTH - PLOT.left - PLOT.right, height = HEIGHT - PLOT.top - PLOT.bottom;
    return {
      x: (v) => PLOT.left + ((v - x[0]) / (x[1] - x[0])) * width,
      y: (v) => PLOT.top + height - ((v - y[0]) / (y[1] - y[0])) * height,
    };
  }

  function path(points, s) {
    return points.map(([x, y], i) => `${i ? 'L' : 'M'}${s.x(x).toFixed(2)},${s.y(y).toFixed(2)}`).join('');
  }

  function label(value) {
    return Number(value.toPrecision(10)).toString();
  }

  function panel(title, xTitle, yTitle, x, y, name) {
    const svg = element('svg', { xmlns: SVG, viewBox: `0 0 ${WIDTH} ${HEIGHT}`, role: 'img', 'font-family': 'Liberation Sans, Arial, sans-serif', 'font-size': 12 });
    element('title', {}, svg, title);
    svg.setAttribute('aria-label', name);
    element('rect', { x: 0, y: 0, width: WIDTH, height: HEIGHT, fill: '#fff' }, svg);
    element('text', { x: WIDTH / 2, y: 22, 'text-anchor': 'middle', 'font-weight': 'bold', 'font-size': 15 }, svg, title);
    const s = scales(x, y);
    const clip = element('clipPath', { id: `${name}-plot` }, element('defs', {}, svg));
    element('rect', { x: PLOT.left, y: PLOT.top, width: WIDTH - PLOT.left - PLOT.right, height: HEIGHT - PLOT.top - PLOT.bottom }, clip);
    for (const [axis, range] of [['x', x], ['y', y]]) {
      const step = niceStep(range[1] - range[0]);
      for (let v = Math.ceil(range[0] / step) * step; v <= range[1] + step * 1e-9; v += step) {
        const value = Math.abs(v) < step * 1e-9 ? 0 : v;
        if (axis === 'x') {
          element('line', { x1: s.x(value), x2: s.x(value), y1: s.y(range === y ? y[0] : y[0]), y2: PLOT.top, stroke: '#e1e1e1' }, svg);
          element('text', { x: s.x(value), y: HEIGHT - PLOT.bottom + 16, 'text-anchor': 'middle' }, svg, label(value));
        } else {
          element('line', { x1: PLOT.left, x2: WIDTH - PLOT.right, y1: s.y(value), y2: s.y(value), stroke: '#e1e1e1' }, svg);
          element('text', { x: PLOT.left - 6, y: s.y(value) + 4, 'text-anchor': 'end' }, svg, label(value));
        }
      }
    }
    element('line', { x1: PLOT.left, x2: WIDTH - PLOT.right, y1: HEIGHT - PLOT.bottom, y2: HEIGHT - PLOT.bottom, stroke: '#000' }, svg);
    element('line', { x1: PLOT.left, x2: PLOT.left, y1: PLOT.top, y2: HEIGHT - PLOT.bottom, stroke: '#000' }, svg);
    element('text', { x: (PLOT.left + WIDTH - PLOT.right) / 2, y: HEIGHT - PLOT.bottom + 36, 'text-anchor': 'middle', 'font-weight': 'bold' }, svg, xTitle);
    const middle = (PLOT.top + HEIGHT - PLOT.bottom) / 2;
    element('text', { x: 18, y: middle, 'text-anchor': 'middle', 'font-weight': 'bold', transform: `rotate(-90 18 ${middle})` }, svg, yTitle);
    const plot = element('g', { 'clip-path': `url(#${name}-plot)` }, svg);
    return { svg, plot, s };
  }

  // The legend: one row of samples and their names under the axis title.
  function legend(svg, entries) {
    let x = PLOT.left, y = HEIGHT - 40;
    for (const entry of entries) {
      const width = 34 + entry.name.length * 6.6;
      if (x + width > WIDTH - 10) { x = PLOT.left; y += 20; }
      entry.sample(element('g', { transform: `translate(${x} ${y})` }, svg));
      element('text', { x: x + 26, y: y + 4 }, svg, entry.name);
      x += width;
    }
  }

  function regressionPanel(r) {
    const { svg, plot, s } = panel(r.title, r.xTitle, r.yTitle, r.x, r.y, 'regression');
    const band = r.bandUpper.concat(r.bandLower.slice().reverse());
    element('path', { d: path(band, s) + 'Z', fill: '#d7d7d7', stroke: '#000', 'stroke-dasharray': '1 2' }, plot);
    element('path', { d: path(r.line, s), fill: 'none', stroke: '#000', 'stroke-width': 2 }, plot);
    element('path', { d: path([r.predicted, r.obtained], s), fill: 'none', stroke: '#000', 'stroke-width': 2.5, 'stroke-dasharray': '8 4' }, plot);
    element('rect', { x: s.x(r.predicted[0]) - 6, y: s.y(r.predicted[1]) - 6, width: 12, height: 12, fill: '#fff', stroke: '#000', 'stroke-width': 2 }, plot);
    element('circle', { cx: s.x(r.obtained[0]), cy: s.y(r.obtained[1]), r: 6, fill: '#000' }, plot);
    legend(svg, [
      { name: r.bandName, sample: (g) => element('rect', { x: 0, y: -6, width: 20, height: 12, fill: '#d7d7d7', stroke: '#000', 'stroke-dasharray': '1 2' }, g) },
      { name: r.lineName, sample: (g) => element('line', { x1: 0, x2: 20, y1: 0, y2: 0, stroke: '#000', 'stroke-width': 2 }, g) },
      { name: 'Discrepancy', sample: (g) => element('line', { x1: 0, x2: 20, y1: 0, y2: 0, stroke: '#000', 'stroke-width': 2.5, 'stroke-dasharray': '8 4' }, g) },
      { name: 'Predicted', sample: (g) => element('rect', { x: 4, y: -6, width: 12, height: 12, fill: '#fff', stroke: '#000', 'stroke-width': 2 }, g) },
      { name: 'Obtained', sample: (g) => element('circle', { cx: 10, cy: 0, r: 6, fill: '#000' }, g) },
    ]);
    return svg;
  }

  // Density units, as the desktop chart: the limits above the curve's peak, their label above them.
  const INTERVAL = 0.45, INTERVAL_LABEL = 0.49, TAIL_LABEL = 0.555, TICK = 0.015, ARROW = 0.25, TOP = 0.6;

  function discrepancyPanel(d) {
    const { svg, plot, s } = panel('How unusual the discrepancy is', 'Normal deviate of the percentage beyond the individual', 'Density', d.z, [0, TOP], 'discrepancy');
    const pattern = element('pattern', { id: 'hatch', patternUnits: 'userSpaceOnUse', width: 8, height: 8 }, svg.querySelector('defs'));
    element('rect', { width: 8, height: 8, fill: '#e6e6e6' }, pattern);
    element('path', { d: 'M0,8L8,0', stroke: '#000', 'stroke-width': 1 }, pattern);
    const tail = d.tail.concat([[d.tail[d.tail.length - 1][0], 0], [d.tail[0][0], 0]]);
    element('path', { d: path(tail, s) + 'Z', fill: 'url(#hatch)', stroke: 'none' }, plot);
    element('path', { d: path(d.curve, s), fill: 'none', stroke: '#000', 'stroke-width': 2 }, plot);
    const z = d.individual.z;
    const height = Math.exp(-0.5 * z * z) / Math.sqrt(2 * Math.PI);
    element('path', { d: path([[z, 0], [z, Math.max(height, 0.4)]], s), stroke: '#000', 'stroke-width': 2, 'stroke-dasharray': '6 3 2 3' }, plot);
    const iv = d.interval;
    element('path', { d: path([[iv.left, INTERVAL], [iv.right, INTERVAL]], s), stroke: '#000', 'stroke-width': 3 }, plot);
    for (const [end, open, outward] of [[iv.left, iv.leftOpen, -1], [iv.right, iv.rightOpen, 1]]) {
      if (open) {
        const back = end - outward * ARROW;
        element('path', { d: path([[back, INTERVAL + TICK], [end, INTERVAL], [back, INTERVAL - TICK]], s), fill: 'none', stroke: '#000', 'stroke-width': 3 }, plot);
      } else {
        element('path', { d: path([[end, INTERVAL - TICK], [end, INTERVAL + TICK]], s), stroke: '#000', 'stroke-width': 3 }, plot);
      }
    }
    const note = (text, value, y, right) => {
      const lines = text.split('\n');
      const t = element('text', { x: s.x(value), y: s.y(y), 'text-anchor': right ? 'end' : 'start', 'font-size': 11 }, svg);
      lines.forEach((line, i) => element('tspan', { x: s.x(value), dy: i ? 13 : 0 }, t, line));
    };
    note(d.intervalLabel, d.z[0] + 0.05 * (d.z[1] - d.z[0]), INTERVAL_LABEL, false);
    note(d.tailLabel, d.z[1] - 0.02 * (d.z[1] - d.z[0]), TAIL_LABEL, true);
    legend(svg, [
      { name: 'Beyond the individual', sample: (g) => element('rect', { x: 0, y: -6, width: 20, height: 12, fill: 'url(#hatch)', stroke: '#000' }, g) },
      { name: 'Controls N(0,1)', sample: (g) => element('line', { x1: 0, x2: 20, y1: 0, y2: 0, stroke: '#000', 'stroke-width': 2 }, g) },
      { name: 'Individual', sample: (g) => element('line', { x1: 0, x2: 20, y1: 0, y2: 0, stroke: '#000', 'stroke-width': 2, 'stroke-dasharray': '6 3 2 3' }, g) },
      { name: '95% limits', sample: (g) => element('line', { x1: 0, x2: 20, y1: 0, y2: 0, stroke: '#000', 'stroke-width': 3 }, g) },
    ]);
    return svg;
  }

  // The two panels, side by side when there is room.
  function draw(model, container) {
    container.replaceChildren();
    if (model.title) {
      const title = document.createElement('p');
      title.id = 'chart-title';
      title.textContent = model.title;
      container.appendChild(title);
    }
    container.appendChild(regressionPanel(model.regression));
    container.appendChild(discrepancyPanel(model.discrepancy));
    if (model.footnote) {
      const footnote = document.createElement('p');
      footnote.id = 'chart-footnote';
      footnote.textContent = model.footnote;
      container.appendChild(footnote);
    }
  }

  // One SVG file holding both panels side by side, and the title.
  function fileText(model) {
    const top = model.title ? 30 : 0;
    const foot = model.footnote ? 24 : 0;
    const height = HEIGHT + top + foot;
    const svg = element('svg', { xmlns: SVG, width: 2 * WIDTH, height, viewBox: `0 0 ${2 * WIDTH} ${height}` });
    element('rect', { width: 2 * WIDTH, height, fill: '#fff' }, svg);
    if (model.footnote) element('text', { x: 10, y: height - 8, 'font-size': 12, 'font-family': 'Liberation Sans, Arial, sans-serif' }, svg, model.footnote);
    if (model.title) element('text', { x: WIDTH, y: 22, 'text-anchor': 'middle', 'font-weight': 'bold', 'font-size': 17, 'font-family': 'Liberation Sans, Arial, sans-serif' }, svg, model.title);
    [regressionPanel(model.regression), discrepancyPanel(model.discrepancy)].forEach((panelSvg, i) => {
      panelSvg.setAttribute('x', i * WIDTH);
      panelSvg.setAttribute('y', top);
      panelSvg.setAttribute('width', WIDTH);
      panelSvg.setAttribute('height', HEIGHT);
      svg.appendChild(panelSvg);
    });
    return { text: new XMLSerializer().serializeToString(svg), width: 2 * WIDTH, height };
  }

  return { draw, fileText };
})();
