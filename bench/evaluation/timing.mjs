// Timing for the pure-logic benchmarks: a step run `runs` times, its median, least and most.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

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

/**
 * Writes a table of timed steps (after the heading and the lines that describe the run) to
 * bench/results/<name>.md and prints it.
 * @param {string} root the repository
 * @param {string} name the results file's name without .md
 * @param {string[]} head heading and description lines
 * @param {Array<[string, {median: number, min: number, max: number}]>} results
 */
export function writeStepTable(root, name, head, results) {
  const text = [
    ...head,
    '',
    '| step | median | range |',
    '|---|---|---|',
    ...results.map(([step, r]) => `| ${step} | ${fmt(r.median)} ms | ${fmt(r.min)}-${fmt(r.max)} ms |`),
    '',
  ].join('\n');
  mkdirSync(join(root, 'bench/results'), { recursive: true });
  writeFileSync(join(root, `bench/results/${name}.md`), text);
  process.stdout.write(text);
}
