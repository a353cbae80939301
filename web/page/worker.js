// The Web Worker that runs the engine (its code comes first in the same script), so that the page stays
// responsive while a Compute or a batch runs. Each request is {id, call, args}; each answer {id, result},
// or {id, progress} while a batch runs, or {id, error} when the engine stopped.
const engineModule = BrindleEngine();
const engineReady = engineModule.ready || Promise.resolve(engineModule);

onmessage = async (event) => {
  const { id, call, args } = event.data;
  const engine = await engineReady;
  try {
    const result = call === 'batch'
      ? engine.batch(args[0], args[1], (rows) => postMessage({ id, progress: rows }))
      : engine[call](...args);
    postMessage({ id, result });
  } catch (error) {
    postMessage({ id, error: String(error && error.message ? error.message : error) });
  }
};
