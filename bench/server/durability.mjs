// Durability of acknowledged backups: learners post backups without pause while qeta-server is
// killed (SIGKILL) at random moments and started again on the same data; at the end every
// attempt whose backup was acknowledged must be on the server, once. A learner whose backup
// fails resends its unacknowledged attempts with its next backup, as the program does (every
// backup carries the whole list). Read back through the interface a learner on a new computer
// uses: the general backup's "self_update" reply holds the server's whole list.
//   bash scripts/with-postgres.sh node bench/server/durability.mjs [--kills 20] [--learners 20]
//        [--attempts 5] [--backends sqlite,postgresql] [--build build/release] [--seed FILE]
// Writes the durability section of bench/results/server.md.
import { mkdtempSync, rmSync, existsSync, readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import http from 'node:http';
import os, { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { randomInt } from 'node:crypto';
import { signUpLearners, send, attempt, attemptIdentity, acknowledged, httpPlan } from './load.mjs';
import { freePort, startQetaServer, freshPostgresDatabase } from './processes.mjs';
import { SIGNUP, benchCommandLine, replaceSection, resultsFile, root } from './common.mjs';
import { generalBackupPayload } from '../../web/lib/backup-payload.js';
import { generalBackupRequest } from '../../web/lib/server-operations.js';

const { opts, binary, seed, clusterUrl } = benchCommandLine({ kills: '20', learners: '20', attempts: '5', backends: 'sqlite,postgresql' });
const KILLS = Number(opts.kills);
const LEARNERS = Number(opts.learners);
const PER_BACKUP = Number(opts.attempts);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** The general backup of `quiz` as the program sends it. */
function backupOf(base, profile, quiz) {
  const payload = generalBackupPayload({ key: profile._key, user: profile, quiz, career: null, quizCount: quiz.length });
  return httpPlan(generalBackupRequest(base, payload));
}

/**
 * One learner's backups until `stopped()`: each adds `PER_BACKUP` new attempts and carries every
 * attempt not yet acknowledged. Returns what was acknowledged and how many backups failed.
 */
async function learnerLoop(agent, base, profile, stopped) {
  const acked = new Set();
  let pending = [];
  let next = 0;
  let sent = 0;
  let failed = 0;
  while (!stopped()) {
    for (let i = 0; i < PER_BACKUP; i += 1) pending.push(attempt(next++));
    const reply = await send(agent, backupOf(base, profile, pending), 30000);
    sent += 1;
    if (acknowledged(reply)) {
      for (const a of pending) acked.add(attemptIdentity(a));
      pending = [];
    } else {
      failed += 1;
      await sleep(20); // the server is down or restarting
    }
  }
  return { acked, sent, failed };
}

/** The server's whole list for a learner, read with a backup carrying one marker attempt. */
async function serverList(base, profile) {
  const marker = { ...attempt(10_000_000), subject: 'Marker' };
  const agent = new http.Agent({ keepAlive: false });
  const reply = await send(agent, backupOf(base, profile, [marker]));
  agent.destroy();
  const body = JSON.parse(reply.body);
  if (body.status !== 'self_update' || !Array.isArray(body.db)) {
    throw new Error(`reading ${profile._key}'s list: expected self_update with db, got ${reply.body.slice(0, 200)}`);
  }
  return body.db.filter((a) => a.subject !== 'Marker').map(attemptIdentity);
}

async function durabilityRun(backend) {
  const data = mkdtempSync(join(tmpdir(), `qeta-durability-${backend}-`));
  const database = backend === 'postgresql' ? freshPostgresDatabase(clusterUrl, 'durability') : undefined;
  const port = await freePort();
  let server = await startQetaServer(binary, { data, port, database, seed });
  try {
    const profiles = await signUpLearners(server.url, LEARNERS, { ...SIGNUP, run: backend === 'sqlite' ? 90 : 91 });
    let stop = false;
    const agent = new http.Agent({ keepAlive: true, maxSockets: LEARNERS });
    const loops = profiles.map((profile) => learnerLoop(agent, server.url, profile, () => stop));
    let kills = 0;
    for (; kills < KILLS; kills += 1) {
      await sleep(randomInt(200, 1500));
      await server.stop('SIGKILL');
      server = await startQetaServer(binary, { data, port, database });
    }
    await sleep(1000); // a last stretch on the restarted server
    stop = true;
    const outcomes = await Promise.all(loops);
    agent.destroy();
    // Once more from a fresh start, so nothing is read from a process that saw the writes.
    await server.stop('SIGKILL');
    server = await startQetaServer(binary, { data, port, database });
    let acknowledgedAttempts = 0;
    let lost = 0;
    let duplicated = 0;
    for (let i = 0; i < profiles.length; i += 1) {
      const stored = await serverList(server.url, profiles[i]);
      const set = new Set(stored);
      duplicated += stored.length - set.size;
      for (const identity of outcomes[i].acked) {
        acknowledgedAttempts += 1;
        if (!set.has(identity)) lost += 1;
      }
    }
    return {
      backend,
      kills,
      sent: outcomes.reduce((n, o) => n + o.sent, 0),
      failed: outcomes.reduce((n, o) => n + o.failed, 0),
      acknowledgedAttempts,
      lost,
      duplicated,
    };
  } finally {
    await server.stop('SIGKILL');
    rmSync(data, { recursive: true, force: true });
  }
}

const backends = opts.backends.split(',').filter((b) => b === 'sqlite' || (b === 'postgresql' && clusterUrl));
const loadBefore = os.loadavg()[0];
const rows = [];
for (const backend of backends) {
  const r = await durabilityRun(backend);
  process.stderr.write(`${backend}: ${JSON.stringify(r)}\n`);
  const fmt = (n) => n.toLocaleString('en');
  rows.push(`| ${backend === 'sqlite' ? 'SQLite' : 'PostgreSQL'} | ${fmt(r.kills)} | ${fmt(r.sent)} | ${fmt(r.sent - r.failed)} | `
    + `${fmt(r.acknowledgedAttempts)} | ${fmt(r.lost)} | ${fmt(r.duplicated)} |`);
}
if (!backends.includes('postgresql')) rows.push('| PostgreSQL | not run (no scratch cluster: run under scripts/with-postgres.sh) | | | | | |');

const section = `## Durability

Measured ${new Date().toISOString().slice(0, 10)} on ${os.cpus().length} × ${os.cpus()[0].model.trim()} (load average ${loadBefore.toFixed(1)} before,
${os.loadavg()[0].toFixed(1)} after). ${LEARNERS} learners post backups without pause, each adding ${PER_BACKUP} attempts and carrying
every attempt not yet acknowledged; qeta-server is killed with SIGKILL after a random 0.2–1.5 s and
started again on the same data, the given number of times. Then, after one more kill and start,
each learner's list is read back (a backup's "self_update" reply) and every acknowledged attempt
looked up. Lost: acknowledged but absent; duplicated: one attempt stored twice. PostgreSQL itself
is not killed (the server process is what fails here).

| backend | kills | backups sent | acknowledged | attempts acknowledged | lost | duplicated |
|---|---|---|---|---|---|---|
${rows.join('\n')}
`;
mkdirSync(dirname(resultsFile), { recursive: true });
const before = existsSync(resultsFile) ? readFileSync(resultsFile, 'utf8') : '';
writeFileSync(resultsFile, replaceSection(before, 'Durability', section));
process.stdout.write(section);
