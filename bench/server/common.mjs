// What the server benchmarks share: the sign-up fields their learners use (a system, class and
// school of the shipped seed) and the results file, one section per benchmark.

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
