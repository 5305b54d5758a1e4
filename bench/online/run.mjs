// How the score backups grow with a learner's history: the general backup's body (built and
// form-encoded) and the self_update merge, for score lists of increasing length. Medians of 5.
// Usage: node bench/online/run.mjs  (writes bench/results/online.md)
import { writeFile, mkdir } from 'node:fs/promises';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { performance } from 'node:perf_hooks';
import os from 'node:os';
import { generalBackupPayload } from '../../web/lib/backup-payload.js';
import { generalBackupRequest } from '../../web/lib/server-operations.js';
import { mergeScoreList } from '../../web/lib/score-merge.js';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const BASE = 'http://127.0.0.1:8080/DESKTOP/SERVER/api_v3/';
const SUBJECTS = ['Biology', 'Chemistry', 'Physics', 'Mathematics', 'Economics', 'History', 'Geography', 'French'];
const RUNS = 5;

/** A quiz of 20 questions, marked on day `i`. */
function attempt(i) {
  const qns = Array.from({ length: 20 }, (_, q) => String(1000 + ((i * 7 + q) % 900)));
  const correct = qns.filter((_, q) => (q + i) % 3 !== 0);
  const wrong = qns.filter((_, q) => (q + i) % 3 === 0).map((qn_id) => ({ qn_id, u_ans: 'b' }));
  const date = Date.UTC(2025, 0, 1) + i * 3600000;
  return {
    _numerical_order: i + 1,
    _date: date,
    subject: SUBJECTS[i % SUBJECTS.length],
    topic: `Topic ${i % 40}`,
    report: {
      class: '5', correct, wrong, percentage: ((correct.length / 20) * 100).toFixed(2),
      date: new Date(date), time: '0 : 12 : 5', _numerical_order: i + 1, qns,
    },
  };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function time(fn) {
  const samples = [];
  let result;
  for (let run = 0; run < RUNS; run += 1) {
    const start = performance.now();
    result = fn();
    samples.push(performance.now() - start);
  }
  return { ms: median(samples), result };
}

const user = { _key: '5', name: 'Form 5', class: '5', system: '1', subjects: '["11","12"]', zip: '+388', contact: '655010203' };
const rows = [];
for (const count of [10, 100, 1000, 5000]) {
  const quiz = Array.from({ length: count }, (_, i) => attempt(i));
  const build = time(() => generalBackupRequest(BASE, generalBackupPayload({ key: '5', user, quiz, career: null, quizCount: count })));
  // The server's copy: every local attempt (as the form carries it back) and one in ten new.
  const db = [
    ...quiz.map((a) => ({ ...a, _date: String(a._date) })),
    ...Array.from({ length: Math.ceil(count / 10) }, (_, i) => attempt(count + i)),
  ];
  const merge = time(() => mergeScoreList(quiz, db));
  rows.push(`| ${count.toLocaleString('en')} | ${build.ms.toFixed(1)} | ${(build.result.body.length / 1024).toFixed(0)} | ${merge.ms.toFixed(1)} | ${merge.result.added} |`);
}

const text = `# Score backups

Measured ${new Date().toISOString().slice(0, 10)} on ${os.cpus().length} × ${os.cpus()[0].model.trim()}, Node ${process.version}, load average ${os.loadavg()[0].toFixed(1)} at the end (other jobs share the cores); medians of ${RUNS} runs.
Build: the general backup's parameters (with the per-subject averages) and its form-encoded body.
Merge: a self_update reply holding every local attempt plus one in ten new ones, merged into the
local list. Attempts of 20 questions.

| attempts | build + encode ms | body KiB | merge ms | attempts added |
|---|---|---|---|---|
${rows.join('\n')}
`;
await mkdir(join(root, 'bench/results'), { recursive: true });
await writeFile(join(root, 'bench/results/online.md'), text);
process.stdout.write(text);
