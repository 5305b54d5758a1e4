// Content database benchmark: compile time (median of 5) of the shipped database and of the
// full-scale one, and each file's raw and Brotli-compressed size (quality 11, 16 MiB window, as
// the bundle packer compresses). Writes bench/results/content.md.
// Usage: node bench/content/run.mjs [--build DIR] [--seed N] [--runs N]
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync } from 'node:fs';
import { cpus, tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { brotliCompressSync, constants } from 'node:zlib';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const { values: opts } = parseArgs({
  options: {
    build: { type: 'string', default: process.env.QETA_BUILD_DIR ?? 'build/release' },
    seed: { type: 'string', default: '1' },
    runs: { type: 'string', default: '5' },
  },
});
const compiler = resolve(root, opts.build, 'tools/content/qeta-content');
const runs = Number(opts.runs);
const scratch = mkdtempSync(join(tmpdir(), 'qeta-content-bench-'));

/**
 * Runs the compiler once under GNU time; returns { wall, cpu } in milliseconds (cpu = user + system,
 * steadier than wall time on a machine shared with other work), or throws with its error output.
 */
function timed(args) {
  const times = join(scratch, 'time.txt');
  const result = spawnSync('/usr/bin/time', ['-f', '%e %U %S', '-o', times, compiler, ...args], { encoding: 'utf8' });
  if (result.status !== 0) throw new Error(`${args[0]} failed:\n${result.stderr || result.error}`);
  const [wall, user, sys] = readFileSync(times, 'utf8').trim().split(/\s+/).map(Number);
  return { wall: wall * 1000, cpu: (user + sys) * 1000 };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function measure(label, contentDir) {
  const out = join(scratch, `${label}.db.js`);
  const times = [];
  try {
    for (let i = 0; i < runs; i++) times.push(timed(['compile', '--content', contentDir, '--out', out]));
  } catch (error) {
    const errors = /(\d+) error\(s\)/.exec(error.message)?.[1] ?? 'some';
    console.error(error.message.split('\n').slice(0, 6).join('\n'));
    return { label, failed: `does not compile (${errors} source errors)` };
  }
  const raw = readFileSync(out);
  const start = process.hrtime.bigint();
  const compressed = brotliCompressSync(raw, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: 11,
      [constants.BROTLI_PARAM_LGWIN]: 24,
      [constants.BROTLI_PARAM_SIZE_HINT]: raw.length,
    },
  });
  const brotliMs = Number(process.hrtime.bigint() - start) / 1e6;
  return { label, times, raw: raw.length, brotli: compressed.length, brotliMs };
}

const fmtBytes = (n) => `${n.toLocaleString('en-US')} (${(n / 1e6).toFixed(2)} MB)`;
const fmtMs = (n) => `${Math.round(n).toLocaleString('en-US')}`;

try {
  const rows = [measure('shipped (content/)', join(root, 'content'))];
  const tree = join(scratch, 'full-scale', 'content');
  const genStart = process.hrtime.bigint();
  const gen = spawnSync(compiler, ['generate', '--seed', opts.seed, '--tree', tree], { encoding: 'utf8' });
  const genMs = Number(process.hrtime.bigint() - genStart) / 1e6;
  if (gen.status !== 0) throw new Error(`generate failed: ${gen.stderr}`);
  rows.push(measure(`full-scale (seed ${opts.seed})`, tree));

  const lines = [
    '# Content database',
    '',
    `Measured ${new Date().toISOString().slice(0, 10)} on ${cpus().length} × ${cpus()[0]?.model.trim()}, ` +
      `Node ${process.version}, compiler from \`${opts.build}\`. Compile time is the wall time of ` +
      `\`qeta-content compile\` (read and check the sources, inline the pictures, write db.js), median of ` +
      `${runs} runs (CPU = user + system, from GNU time; wall time varies with other load on the machine); ` +
      `Brotli is quality 11 with a 16 MiB window (node:zlib), timed once.`,
    '',
    '| database | compile wall ms, median (min–max) | compile CPU ms, median | raw bytes | Brotli bytes | Brotli / raw | Brotli ms |',
    '|---|---|---|---|---|---|---|',
  ];
  for (const row of rows) {
    if (row.failed) {
      lines.push(`| ${row.label} | ${row.failed} | – | – | – | – | – |`);
      continue;
    }
    const walls = row.times.map((t) => t.wall);
    lines.push(
      `| ${row.label} | ${fmtMs(median(walls))} (${fmtMs(Math.min(...walls))}–${fmtMs(Math.max(...walls))}) ` +
        `| ${fmtMs(median(row.times.map((t) => t.cpu)))} ` +
        `| ${fmtBytes(row.raw)} | ${fmtBytes(row.brotli)} | ${(row.brotli / row.raw).toFixed(3)} | ${fmtMs(row.brotliMs)} |`,
    );
  }
  lines.push('', `Generating the full-scale source tree (\`qeta-content generate --tree\`) took ${fmtMs(genMs)} ms.`, '');
  const results = join(root, 'bench/results/content.md');
  mkdirSync(dirname(results), { recursive: true });
  writeFileSync(results, lines.join('\n'));
  console.log(lines.join('\n'));
} finally {
  rmSync(scratch, { recursive: true, force: true });
}
