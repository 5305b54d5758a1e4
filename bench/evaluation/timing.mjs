// Timing for the pure-logic benchmarks: a step run `runs` times, its median, least and most.

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/** Milliseconds as the tables print them. */
export const fmt = (ms) => (ms < 10 ? ms.toFixed(2) : ms.toFixed(1));

/** Runs step `runs` times; its median, least and most time in milliseconds. */
export function measure(step, runs) {
  const times = [];
  for (let i = 0; i < runs; i += 1) {
    const t0 = performance.now();
    step();
    times.push(performance.now() - t0);
  }
  return { median: median(times), min: Math.min(...times), max: Math.max(...times) };
}
