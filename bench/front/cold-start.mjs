// Cold start of the real program with the full-scale content, beside the engine's floor for the
// same content: medians of 5 fresh processes, written as a table.
//
// Build a program with the generated content first (its own folder, Release):
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQETA_FULLSCALE_CONTENT=ON
//   cmake --build build/bench -j2
// Then: QETA_BUILD_DIR=build/bench xvfb-run -a node bench/front/cold-start.mjs [--runs 5]
import { writeFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { setTimeout as sleep } from 'node:timers/promises';

import { App, buildDir, makeDataDir, removeDataDir } from '../../tests/program/harness.js';

const { values: opts } = parseArgs({ options: { runs: { type: 'string', default: '5' } } });
const runs = Number(opts.runs);

/** Polls the page until the home page reports ready; yields its epoch milliseconds. */
async function homeReady(app, timeoutMs = 120000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const ready = await app.run('return window.qetaHomeReady || null').catch(() => null);
    if (ready) return ready;
    if (Date.now() > end) throw new Error('the home page never became ready');
    await sleep(20);
  }
}

/** One program run on dataDir: launch to home ready, navigation start, optional floor probes. */
async function oneRun(dataDir, probeFloor) {
  const launched = Date.now();
  const app = await App.launch({ dataDir });
  try {
    const ready = await homeReady(app);
    const origin = await app.run('return performance.timeOrigin');
    const result = { total: ready - launched, toPage: origin - launched, pageToReady: ready - origin };
    if (probeFloor) {
      // The engine floor: decoding and evaluating the content script alone, and one write of the
      // profile list, measured inside the same web view.
      Object.assign(result, await app.run(`
        const t0 = performance.now();
        return fetch('assets/js/db.js').then((r) => r.text()).then((text) => {
          const t1 = performance.now();
          (0, eval)(text.replace('const students', 'var qetaBenchStudents'));
          const t2 = performance.now();
          const list = Object.values(window.qetaBenchStudents);
          return localforage.setItem('qeta_bench_users', list).then(() => {
            const t3 = performance.now();
            return localforage.removeItem('qeta_bench_users').then(() =>
              ({ fetchDb: t1 - t0, evalDb: t2 - t1, writeList: t3 - t2, dbBytes: text.length }));
          });
        });`));
    }
    await app.closeWindow({ timeout: 60000 });
    return result;
  } finally {
    await app.quit();
  }
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

const loadBefore = loadavg()[0];
const firstStarts = [];
const laterStarts = [];
for (let i = 0; i < runs; i += 1) {
  const dataDir = makeDataDir();
  try {
    firstStarts.push(await oneRun(dataDir, false));
    laterStarts.push(await oneRun(dataDir, true));
  } finally {
    removeDataDir(dataDir);
  }
  process.stderr.write(`run ${i + 1}/${runs} done\n`);
}

const seconds = (ms) => (ms / 1000).toFixed(2);
const row = (label, list, key) => `| ${label} | ${seconds(median(list.map((r) => r[key])))} s |`;
const dbBytes = laterStarts[0].dbBytes;
const table = [
  `Front-end cold start, real program (${join(buildDir, 'host/qeta-zudadir')}), content database`,
  `${(dbBytes / 1e6).toFixed(1)} MB; medians of ${runs} fresh processes; ${new Date().toISOString().slice(0, 10)};`,
  `load average ${loadBefore.toFixed(1)} before and ${loadavg()[0].toFixed(1)} after (2 cores; figures scale with it).`,
  '',
  '| measure | median |',
  '|---|---|',
  row('first start (empty store): launch to home ready', firstStarts, 'total'),
  row('first start: launch to navigation start', firstStarts, 'toPage'),
  row('first start: navigation start to home ready', firstStarts, 'pageToReady'),
  row('later start (store holds this content): launch to home ready', laterStarts, 'total'),
  row('later start: navigation start to home ready', laterStarts, 'pageToReady'),
  row('engine floor: fetch db.js (bundle decode and delivery)', laterStarts, 'fetchDb'),
  row('engine floor: evaluate db.js', laterStarts, 'evalDb'),
  row('engine floor: write the profile list to the store', laterStarts, 'writeList'),
  '',
];
const out = join(import.meta.dirname, 'cold-start-results.md');
writeFileSync(out, table.join('\n'));
process.stdout.write(table.join('\n'));
