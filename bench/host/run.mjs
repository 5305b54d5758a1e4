// Host benchmark: bundle build time, executable and bundle sizes, time to serve the largest entry,
// and process start to "every library loaded" beside the same for an empty page. Medians of N runs
// (default 5), written as a Markdown table to bench/results/host.md.
//
// Usage: xvfb-run -a node bench/host/run.mjs [--build build/release] [--runs 5] [--fullscale]
//                                            [--label TEXT]  (how to name the build in the table)
//   --fullscale  also packs and starts the program with the generated full-scale content database
//                (qeta-content generate --seed 1), the size the product ships with
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { copyFileSync, cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir, cpus, loadavg } from 'node:os';
import { join, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { setTimeout as sleep } from 'node:timers/promises';

const root = resolve(import.meta.dirname, '../..');
const { values: opts } = parseArgs({
  options: {
    build: { type: 'string', default: process.env.QETA_BUILD_DIR ?? 'build/release' },
    runs: { type: 'string', default: '5' },
    fullscale: { type: 'boolean', default: false },
    label: { type: 'string' },
  },
});
process.env.QETA_BUILD_DIR = opts.build;
const { App, LIBRARIES_LOADED, makeDataDir, removeDataDir } = await import('../../tests/program/harness.js');

const build = resolve(root, opts.build);
const runs = Number(opts.runs);
const exe = join(build, 'host/qeta-zudadir');
const packer = join(build, 'tools/bundle/qeta-bundle-pack');
const tool = join(build, 'tools/bundle/qeta-bundle');
const stage = join(build, 'stage');
const work = mkdtempSync(join(tmpdir(), 'qeta-bench-host-'));

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const seconds = (ms) => `${(ms / 1000).toFixed(2)} s`;
const mb = (bytes) => `${(bytes / 1e6).toFixed(2)} MB (${bytes.toLocaleString('en')} bytes)`;

/** Wall time and CPU time (user + system) of one command, from /usr/bin/time. */
function timed(command, args, { stdout = 'ignore' } = {}) {
  const start = performance.now();
  const run = spawnSync('/usr/bin/time', ['-f', '%U %S', command, ...args], {
    stdio: ['ignore', stdout, 'pipe'], encoding: 'utf8', maxBuffer: 1 << 30,
  });
  const wall = performance.now() - start;
  if (run.status !== 0) throw new Error(`${command} ${args.join(' ')} failed: ${run.stderr}`);
  const [user, sys] = run.stderr.trim().split('\n').at(-1).split(' ').map(Number);
  return { wall, cpu: (user + sys) * 1000 };
}

function repeat(fn) {
  const samples = Array.from({ length: runs }, fn);
  return { wall: median(samples.map((s) => s.wall)), cpu: median(samples.map((s) => s.cpu)) };
}

/** A clean pack: the packer reuses blocks of an existing output, so remove it first. */
function pack(dir, out) {
  return repeat(() => {
    rmSync(out, { force: true });
    return timed(packer, [dir, out]);
  });
}

/** A rebuild with nothing changed: every block comes from the previous output. */
function repack(dir, out) {
  return repeat(() => timed(packer, [dir, out]));
}

/** Bundle figures from `qeta-bundle list` and the blob file. */
function bundleFigures(blob) {
  const lines = execFileSync(tool, ['--bundle', blob, 'list'], { encoding: 'utf8', maxBuffer: 1 << 28 })
    .trim().split('\n').map((l) => l.split('\t'));
  const raw = lines.reduce((sum, l) => sum + Number(l[1]), 0);
  const perEntry = lines.reduce((sum, l) => sum + Number(l[2]), 0);
  const largest = lines.reduce((a, b) => (Number(b[1]) > Number(a[1]) ? b : a));
  return { entries: lines.length, raw, perEntry, blob: statSync(blob).size, largest };
}

async function serveTime(blob, path) {
  const server = spawn(tool, ['--bundle', blob, 'serve', '0']);
  try {
    const base = await new Promise((ok, fail) => {
      server.stdout.on('data', (d) => {
        const m = /serving (http:\/\/[\d.:]+)\//.exec(String(d));
        if (m) ok(m[1]);
      });
      server.on('exit', () => fail(new Error('server ended')));
    });
    const samples = [];
    for (let i = 0; i < runs; i++) {
      const start = performance.now();
      await (await fetch(base + path)).arrayBuffer();
      samples.push(performance.now() - start);
    }
    return median(samples);
  } finally {
    server.kill();
  }
}

/** Milliseconds from asking the driver for a session (it starts the program) to the flag. */
async function startToLoaded(extraArgs) {
  const samples = [];
  for (let i = 0; i < runs; i++) {
    const dataDir = makeDataDir();
    const start = performance.now();
    const app = await App.launch({ dataDir, args: extraArgs });
    try {
      for (;;) {
        if (await app.run(LIBRARIES_LOADED).catch(() => false)) break;
        if (performance.now() - start > 120000) throw new Error('never loaded');
        await sleep(20);
      }
      samples.push(performance.now() - start);
    } finally {
      await app.quit();
      removeDataDir(dataDir);
    }
  }
  return median(samples);
}

// An empty page that raises the same flag, packed into its own bundle.
const emptyStage = join(work, 'empty');
mkdirSync(emptyStage);
writeFileSync(join(emptyStage, 'index.html'),
  '<!doctype html><meta charset="utf-8"><script>window.qetaLibrariesLoaded = true;</script>');
const emptyBlob = join(work, 'empty.bin');
execFileSync(packer, [emptyStage, emptyBlob]);

const rows = [];
const shippedBlob = join(work, 'shipped.bin');
const shippedPack = pack(stage, shippedBlob);
const shipped = bundleFigures(shippedBlob);
const stripped = join(work, 'stripped');
execFileSync('strip', ['-o', stripped, exe]);

rows.push(['Bundle build time (qeta-bundle-pack, shipped stage)', `${seconds(shippedPack.wall)} wall, ${seconds(shippedPack.cpu)} CPU`]);
const shippedRepack = repack(stage, shippedBlob);
rows.push(['Bundle rebuild time, no file changed (blocks reused)', `${seconds(shippedRepack.wall)} wall, ${seconds(shippedRepack.cpu)} CPU`]);
rows.push(['Executable size (with debug info / stripped)', `${mb(statSync(exe).size)} / ${mb(statSync(stripped).size)}`]);
rows.push(['Bundle entries', `${shipped.entries}`]);
rows.push(['Bundle raw size (every entry decompressed)', mb(shipped.raw)]);
rows.push(['Bundle compressed size (blob, each block once)', mb(shipped.blob)]);
rows.push(['Bundle compressed size (each entry\'s block counted per entry)', mb(shipped.perEntry)]);
const [largestPath, largestRaw, largestCompressed] = shipped.largest;
const cat = repeat(() => timed(tool, ['--bundle', shippedBlob, 'cat', largestPath]));
rows.push([`Serve the largest entry ${largestPath} (${mb(Number(largestRaw))} raw, ${mb(Number(largestCompressed))} compressed): qeta-bundle cat, whole process`, seconds(cat.wall)]);
rows.push([`Serve the largest entry over HTTP (qeta-bundle serve, one GET)`, seconds(await serveTime(shippedBlob, largestPath))]);
const loaded = await startToLoaded([]);
const empty = await startToLoaded(['--bundle', emptyBlob]);
rows.push(['Process start to every library loaded (shipped start page)', seconds(loaded)]);
rows.push(['Process start to the same flag on an empty page', seconds(empty)]);

if (opts.fullscale) {
  const db = join(work, 'fullscale-db.js');
  execFileSync(join(build, 'tools/content/qeta-content'), ['generate', '--seed', '1', '--out', db]);
  const fullStage = join(work, 'fullscale');
  cpSync(stage, fullStage, { recursive: true });
  copyFileSync(db, join(fullStage, 'assets/js/db.js'));
  const fullBlob = join(work, 'fullscale.bin');
  const fullPack = pack(fullStage, fullBlob);
  const full = bundleFigures(fullBlob);
  rows.push(['Bundle build time, full-scale content', `${seconds(fullPack.wall)} wall, ${seconds(fullPack.cpu)} CPU`]);
  rows.push(['Bundle raw / compressed size, full-scale content', `${mb(full.raw)} / ${mb(full.blob)}`]);
  const fullCat = repeat(() => timed(tool, ['--bundle', fullBlob, 'cat', '/assets/js/db.js']));
  rows.push([`Serve /assets/js/db.js, full-scale (${mb(Number(full.largest[1]))} raw): qeta-bundle cat, whole process`, seconds(fullCat.wall)]);
  rows.push(['Process start to every library loaded, full-scale content', seconds(await startToLoaded(['--bundle', fullBlob]))]);
}

const commit = execFileSync('git', ['-C', root, 'rev-parse', '--short', 'HEAD'], { encoding: 'utf8' }).trim();
const table = [
  '# Host benchmark',
  '',
  `Medians of ${runs} runs. Commit ${commit}, ${new Date().toISOString().slice(0, 10)}, ` +
    `${cpus().length} cores (${cpus()[0].model}), build folder ${opts.label ?? opts.build}; ` +
    `load average ${loadavg()[0].toFixed(1)} at the end (figures scale with it). ` +
    'Program start is timed from the WebDriver new-session request (WebKitWebDriver starts the ' +
    'program) to the first poll that sees every library; the empty page pays the same driver cost.',
  'Regenerate: `xvfb-run -a node bench/host/run.mjs --build build/release --fullscale`.',
  '',
  '| Measure | Value |',
  '|---|---|',
  ...rows.map(([k, v]) => `| ${k} | ${v} |`),
  '',
].join('\n');
mkdirSync(join(root, 'bench/results'), { recursive: true });
writeFileSync(join(root, 'bench/results/host.md'), table);
rmSync(work, { recursive: true, force: true });
console.log(table);
