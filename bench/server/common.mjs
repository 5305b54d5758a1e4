// What the server benchmarks share: their command line and paths, the sign-up fields their learners
// use (a system, class and school of the shipped seed) and the results file, one section per
// benchmark.
import { existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

/** The seed the benchmarks start qeta-server with, relative to the repository. */
export const DEFAULT_SEED = 'server/seed/shipped.yaml';

/** Sign-up fields every simulated learner shares. */
export const SIGNUP = Object.freeze({ system: '1', class: '5', school: 'Bench School' });

const TITLE = '# Learning server\n\nWritten by bench/server/run.mjs (throughput) and bench/server/durability.mjs (durability).\n';

/**
 * The results file's text with the section titled `title` ("## title") replaced by `section`,
 * or added; the other sections stay as they were.
 * @param {string} text
 * @param {string} title
 * @param {string} section
 */
export function replaceSection(text, title, section) {
  const parts = text.startsWith('# ') ? text.split(/\n(?=## )/) : [TITLE];
  const head = parts[0].startsWith('# ') ? parts.shift() : TITLE;
  const kept = parts.filter((part) => !part.startsWith(`## ${title}\n`));
  const sections = [...kept, section.trimEnd() + '\n'].sort((a, b) => a.localeCompare(b));
  return [head.trimEnd() + '\n', ...sections].join('\n');
}

/** The repository's folder. */
export const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');

/** The results file both benchmarks write their sections into. */
export const resultsFile = join(root, 'bench/results/server.md');

/**
 * A benchmark's command line: its own options (each a string with a default) beside the shared
 * --build and --seed; the server program and seed it names, and the scratch cluster's address.
 * @param {Record<string, string>} defaults
 */
export function benchCommandLine(defaults) {
  const options = Object.fromEntries(
    Object.entries({ ...defaults, build: 'build/release', seed: DEFAULT_SEED })
      .map(([name, value]) => [name, { type: 'string', default: value }]));
  const { values: opts } = parseArgs({ options });
  const binary = resolve(root, opts.build, 'server/qeta-server');
  if (!existsSync(binary)) throw new Error(`no ${binary}: build the project first`);
  return { opts, binary, seed: resolve(root, opts.seed), clusterUrl: process.env.QETA_TEST_POSTGRES_URL || '' };
}
