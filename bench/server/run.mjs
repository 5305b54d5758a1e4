// Learning server throughput: simulated learners all at once, each posting general score backups
// one after the other, against qeta-server on SQLite and on PostgreSQL (one process, and two
// processes sharing the database), beside the same load on the loopback test server as the floor.
// Requests per second and p50/p99 latency, medians over several runs taken in rounds (every
// target once per round) so that other load on the machine falls on all of them alike.
// PostgreSQL rows need the scratch cluster:
//   bash scripts/with-postgres.sh node bench/server/run.mjs [--runs 3] [--learners 200]
//        [--backups 20] [--attempts 50] [--build build/release] [--seed FILE]
// Writes bench/results/server.md (the durability section is kept from bench/server/durability.mjs).
import { mkdtempSync, rmSync, existsSync, readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import os from 'node:os';
import { dirname, join } from 'node:path';
import { signUpLearners, runBackups, median } from './load.mjs';
import { freePort, startQetaServer, startMockServer, freshPostgresDatabase } from './processes.mjs';
import { SIGNUP, benchCommandLine, replaceSection, resultsFile, root } from './common.mjs';

const { opts, binary, seed, clusterUrl } = benchCommandLine({ runs: '3', learners: '200', backups: '20', attempts: '50' });
const RUNS = Number(opts.runs);
const SHAPE = { learners: Number(opts.learners), backups: Number(opts.backups), attempts: Number(opts.attempts) };

/**
 * One target: how to start its servers for a run, and how to stop them.
 * @typedef {{ name: string, processes: number, start: (run: number) => Promise<{ bases: string[], stop: () => Promise<void> }> }} Target
 */

/** @type {Target[]} */
const targets = [
  {
    name: 'loopback test server (floor)',
    processes: 1,
    start: async () => {
      const mock = await startMockServer(join(root, 'bench/server/mock-process.mjs'));
      return { bases: [mock.url], stop: mock.stop };
    },
  },
  {
    name: 'qeta-server, SQLite',
    processes: 1,
    start: async () => {
      const data = mkdtempSync(join(tmpdir(), 'qeta-bench-sqlite-'));
      const server = await startQetaServer(binary, { data, port: await freePort(), seed });
      return {
        bases: [server.url],
        stop: async () => {
          await server.stop();
          rmSync(data, { recursive: true, force: true });
        },
      };
    },
  },
];
for (const processes of [1, 2]) {
  targets.push({
    name: `qeta-server, PostgreSQL${processes > 1 ? `, ${processes} processes` : ''}`,
    processes,
    start: async (run) => {
      const database = freshPostgresDatabase(clusterUrl, `bench_${processes}_${run}`);
      const data = mkdtempSync(join(tmpdir(), 'qeta-bench-pg-'));
      const servers = [];
      try {
        // The first process migrates and seeds; the others find the database ready.
        for (let i = 0; i < processes; i += 1) {
          servers.push(await startQetaServer(binary, { data, port: await freePort(), database, seed: i === 0 ? seed : undefined }));
        }
      } catch (err) {
        for (const server of servers) await server.stop();
        throw err;
      }
      return {
        bases: servers.map((s) => s.url),
        stop: async () => {
          for (const server of servers) await server.stop();
          rmSync(data, { recursive: true, force: true });
        },
      };
    },
  });
}

const active = targets.filter((t) => clusterUrl || !t.name.includes('PostgreSQL'));
const results = new Map(active.map((t) => [t.name, []]));
const loadBefore = os.loadavg()[0];
for (let run = 0; run < RUNS; run += 1) {
  for (const target of active) {
    const { bases, stop } = await target.start(run);
    try {
      const profiles = await signUpLearners(bases[0], SHAPE.learners, { ...SIGNUP, run });
      const learners = profiles.map((profile, i) => ({ base: bases[i % bases.length], profile }));
      const result = await runBackups(learners, SHAPE);
      results.get(target.name).push(result);
      process.stderr.write(`run ${run + 1}/${RUNS} ${target.name}: ${result.rps.toFixed(0)} req/s, p50 ${result.p50.toFixed(0)} ms, `
        + `p99 ${result.p99.toFixed(0)} ms, ${result.failures} failed${result.firstFailure ? ` (${result.firstFailure})` : ''}\n`);
    } finally {
      await stop();
    }
  }
}
const loadAfter = os.loadavg()[0];

const fmt = (n, digits = 0) => n.toLocaleString('en', { maximumFractionDigits: digits, minimumFractionDigits: digits });
const rows = active.map((target) => {
  const runs = results.get(target.name);
  const rps = runs.map((r) => r.rps);
  return `| ${target.name} | ${fmt(median(rps))} (${fmt(Math.min(...rps))}–${fmt(Math.max(...rps))}) | `
    + `${fmt(median(runs.map((r) => r.p50)))} | ${fmt(median(runs.map((r) => r.p99)))} | `
    + `${fmt(runs.reduce((n, r) => n + r.requests, 0))} | ${fmt(runs.reduce((n, r) => n + r.failures, 0))} |`;
});
if (!clusterUrl) rows.push('| qeta-server, PostgreSQL | not run (no scratch cluster: run under scripts/with-postgres.sh) | | | | |');

const bodyKiB = results.get(active[0].name)[0].bodyBytes / 1024;
const section = `## Throughput

Measured ${new Date().toISOString().slice(0, 10)} on ${os.cpus().length} × ${os.cpus()[0].model.trim()}, Node ${process.version}; the
load generator, the servers and PostgreSQL share these cores, and other jobs ran beside them (load
average ${loadBefore.toFixed(1)} before, ${loadAfter.toFixed(1)} after). ${fmt(SHAPE.learners)} simulated learners at once, each signed
up first (not timed) and then posting ${SHAPE.backups} general backups of ${SHAPE.attempts} new attempts (20 questions each,
${fmt(bodyKiB)} KiB form-encoded by the program's own encoder) one after the other, on kept-alive
connections. Latency is from sending a request to the last byte of its reply; a request counts only
when its reply acknowledges the backup ("updated" or "self_update"); failed requests got no reply
(a connection reset or closed by the server, or no answer in 60 s). Medians of ${RUNS} runs (min–max of
requests per second); every run starts on an empty database.

| target | requests/s, median (min–max) | p50 ms | p99 ms | requests | failed |
|---|---|---|---|---|---|
${rows.join('\n')}
`;

mkdirSync(dirname(resultsFile), { recursive: true });
const before = existsSync(resultsFile) ? readFileSync(resultsFile, 'utf8') : '';
writeFileSync(resultsFile, replaceSection(before, 'Throughput', section));
process.stdout.write(section);
