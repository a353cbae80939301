// The Web Worker that runs the engine (its code comes first in the same script), so that the page stays
// responsive while a Compute or a batch runs. Each request is {id, call, args}; each answer {id, result},
// or {id, progress} while a batch runs.
const engineModule = BrindleEngine();
const engineReady = engineModule.ready || Promise.resolve(engineModule);

onmessage = async (event) => {
  const { id, call, args } = event.data;
  const engine = await engineReady;
  let result;
  if (call === 'batch') {
    result = engine.batch(args[0], args[1], (rows) => postMessage({ id, progress: rows }));
  } else {
    result = engine[call](...args);
  }
  postMessage({ id, result });
};
