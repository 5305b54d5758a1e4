// Simulated learners for the learning server benchmarks: each signs up once, then posts general
// score backups as the program does (form-encoded by the program's own encoder), one after the
// other, all learners at once. Shared by the throughput run and the durability run.
import http from 'node:http';
import { performance } from 'node:perf_hooks';
import { generalBackupPayload } from '../../web/lib/backup-payload.js';
import { generalBackupRequest, signupRequest } from '../../web/lib/server-operations.js';

const SUBJECTS = ['Biology', 'Chemistry', 'Physics', 'Mathematics', 'Economics', 'History', 'Geography', 'French'];
const DAY0 = Date.UTC(2026, 0, 5, 8, 0, 0);

/**
 * A marked quiz of 20 questions in the stored format. `n` numbers the learner's attempts; their
 * marking times are one minute apart, so every attempt of a learner is distinct.
 * @param {number} n
 */
export function attempt(n) {
  const qns = Array.from({ length: 20 }, (_, q) => String(1000 + ((n * 7 + q) % 900)));
  const correct = qns.filter((_, q) => (q + n) % 3 !== 0);
  const wrong = qns.filter((_, q) => (q + n) % 3 === 0).map((qn_id) => ({ qn_id, u_ans: 'b' }));
  const date = DAY0 + n * 60000;
  return {
    _numerical_order: n + 1,
    _date: date,
    subject: SUBJECTS[n % SUBJECTS.length],
    topic: `Topic ${n % 40}`,
    report: {
      class: '5', correct, wrong, percentage: ((correct.length / 20) * 100).toFixed(2),
      date: new Date(date), time: '0 : 12 : 5', _numerical_order: n + 1, qns,
    },
  };
}

/** What identifies an attempt to the server: marking time, subject and topic. */
export function attemptIdentity(a) {
  return `${a._date}|${a.subject}|${a.topic}`;
}

/**
 * One HTTP request; resolves with status, body text and the milliseconds to the last byte.
 * Never rejects: a failed connection gives status 0 and the error's text.
 * @param {http.Agent} agent
 * @param {{ url: string, method: string, body?: string, headers?: Record<string, string> }} plan
 * @param {number} [timeoutMs]
 */
export function send(agent, plan, timeoutMs = 60000) {
  const start = performance.now();
  return new Promise((resolve) => {
    const done = (status, body) => resolve({ status, body, ms: performance.now() - start });
    const request = http.request(plan.url, { method: plan.method, agent, headers: plan.headers ?? {} }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => done(response.statusCode ?? 0, Buffer.concat(chunks).toString('utf8')));
      response.on('error', (err) => done(0, String(err)));
    });
    request.setTimeout(timeoutMs, () => request.destroy(new Error(`no answer in ${timeoutMs} ms`)));
    request.on('error', (err) => done(0, String(err)));
    if (plan.body !== undefined) request.end(plan.body);
    else request.end();
  });
}

/** The program's request plan as node:http options. */
export function httpPlan(plan) {
  return {
    url: plan.url,
    method: plan.method,
    body: plan.body,
    headers: plan.headers ?? {},
  };
}

function parse(text) {
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

/**
 * Signs up `count` learners, `parallel` at a time; resolves with each one's profile (its `_key`).
 * @param {string} base the server's base address
 * @param {number} count
 * @param {{ system: string, class: string, school: string, run: number }} fields `run` (0-99)
 *   keeps the e-mail addresses and phone numbers of one run apart from another's
 */
export async function signUpLearners(base, count, { system, class: klass, school, run }, parallel = 20) {
  const agent = new http.Agent({ keepAlive: true, maxSockets: parallel });
  const learners = new Array(count);
  let next = 0;
  async function worker() {
    while (next < count) {
      const i = next;
      next += 1;
      const id = `${String(run).padStart(2, '0')}${String(i).padStart(6, '0')}`;
      const plan = signupRequest(base, {
        gender: String(1 + (i % 2)), name: `Learner ${id}`, email: `learner${id}@bench.example`,
        system, number: `+388${id}`, school, class: klass,
      });
      const reply = await send(agent, httpPlan(plan));
      const body = parse(reply.body);
      if (reply.status !== 200 || !body || body.status !== 'success' || !body.data?._key) {
        throw new Error(`sign-up ${i} failed: ${reply.status} ${reply.body.slice(0, 200)}`);
      }
      learners[i] = body.data;
    }
  }
  try {
    await Promise.all(Array.from({ length: parallel }, worker));
  } finally {
    agent.destroy();
  }
  return learners;
}

/**
 * The general backup of a learner carrying attempts `first` .. `first + count - 1`.
 * @param {string} base
 * @param {Record<string, any>} profile
 * @param {number} first
 * @param {number} count
 */
export function backupPlan(base, profile, first, count) {
  const quiz = Array.from({ length: count }, (_, i) => attempt(first + i));
  const payload = generalBackupPayload({ key: profile._key, user: profile, quiz, career: null, quizCount: first + count });
  return { plan: httpPlan(generalBackupRequest(base, payload)), quiz };
}

/** Whether a backup reply acknowledges the backup (the server holds every posted attempt). */
export function acknowledged(reply) {
  if (reply.status !== 200) return false;
  const body = parse(reply.body);
  return !!body && !body.err && (body.status === 'updated' || body.status === 'self_update');
}

/**
 * Every learner posts `backups` backups of `attempts` new attempts each, one after the other;
 * all learners run at once, each against its own server's base address. Bodies are built before
 * the clock starts.
 * @param {Array<{ base: string, profile: Record<string, any> }>} learners
 * @param {{ backups: number, attempts: number }} shape
 */
export async function runBackups(learners, { backups, attempts }) {
  const agent = new http.Agent({ keepAlive: true, maxSockets: learners.length });
  const plans = learners.map(({ base, profile }) =>
    Array.from({ length: backups }, (_, b) => backupPlan(base, profile, b * attempts, attempts).plan));
  const latencies = [];
  let failures = 0;
  let firstFailure = null;
  const start = performance.now();
  await Promise.all(plans.map(async (mine) => {
    for (const plan of mine) {
      const reply = await send(agent, plan);
      if (acknowledged(reply)) {
        latencies.push(reply.ms);
      } else {
        failures += 1;
        firstFailure ??= `${reply.status} ${reply.body.slice(0, 200)}`;
      }
    }
  }));
  const seconds = (performance.now() - start) / 1000;
  agent.destroy();
  latencies.sort((a, b) => a - b);
  return {
    requests: latencies.length + failures,
    failures,
    firstFailure,
    seconds,
    rps: latencies.length / seconds,
    p50: percentile(latencies, 50),
    p99: percentile(latencies, 99),
    bodyBytes: plans[0][0].body.length,
  };
}

/** The nearest-rank percentile of sorted values. */
export function percentile(sorted, p) {
  if (sorted.length === 0) return NaN;
  const rank = Math.ceil((p / 100) * sorted.length);
  return sorted[Math.min(sorted.length, Math.max(1, rank)) - 1];
}

/** The median of numbers. */
export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}
