// Scores to a file and back over a long history: 5,000 attempts of 10 questions, a mock list and
// the review schedule they give. Measures the page's steps (the file text, the check of a file,
// the merges) as pure logic without the store or the dialogs, medians of several runs, written as
// a table to bench/results/score-file.md.
//
//   node bench/evaluation/score-file.mjs [--runs 15] [--attempts 5000]
import { parseArgs } from 'node:util';
import { ROOT } from '../../tests/browser/harness.js';
import { measure as measureRuns, writeStepTable } from './timing.mjs';
import { scoreFileText, readScoreFile, mergeScoreItem } from '../../web/lib/score-file.js';
import { REVIEW_TOPIC, scheduleFromScores } from '../../web/lib/review-schedule.js';
import { seededRandom } from '../../tests/support/seeded-random.mjs';

const { values: opts } = parseArgs({
  options: {
    runs: { type: 'string', default: '15' },
    attempts: { type: 'string', default: '5000' },
  },
});
const runs = Number(opts.runs);
const attemptCount = Number(opts.attempts);

/** One attempt every three hours or so, every fifth a review; marking order. */
function history(count) {
  const rnd = seededRandom(11);
  const start = Date.now() - count * 3 * 3600 * 1000;
  return Array.from({ length: count }, (_, n) => {
    const s = Math.floor(rnd() * 12);
    const qns = Array.from({ length: 10 }, () => `${s}-${Math.floor(rnd() * 600)}`);
    const correct = [];
    const wrong = [];
    for (const id of qns) {
      const r = rnd();
      if (r < 0.66) correct.push(id);
      else if (r < 0.9) wrong.push({ qn_id: id, u_ans: 'b' });
      else wrong.push({ qn_id: id });
    }
    const date = start + n * 3 * 3600 * 1000;
    return {
      _numerical_order: n + 1,
      _date: date,
      subject: `Subject ${s + 1}`,
      topic: n % 5 === 4 ? REVIEW_TOPIC : `Topic ${n % 40}`,
      report: { class: 'Form 5', correct, wrong, percentage: ((correct.length / 10) * 100).toFixed(2), date: new Date(date), time: '0 : 4 : 2', _numerical_order: n + 1, qns },
    };
  });
}

const measure = (step) => measureRuns(step, runs);

const scores = history(attemptCount);
const mocks = scores.filter((a, i) => i % 50 === 0).map((a) => ({ ...a, topic: `Mock ${a._date}` }));
const items = {
  uscore_status_5: scores,
  u_school_mock_5: mocks,
  uquiz_count_5: attemptCount,
  review_schedule_5: scheduleFromScores(scores),
};
const learner = { _key: '5', name: 'Ama Mensah', class: 'Form 5' };
const text = scoreFileText(learner, items, Date.now());
const file = readScoreFile(text);
if (!file.ok) throw new Error(`the file does not read back: ${file.fault}`);
const incoming = file.file.items.uscore_status_5;
// What the store hands back: copies, as reads from the indexed database give.
const half = structuredClone(scores.filter((a, i) => i % 2 === 0));
const all = structuredClone(scores);

const rows = [
  ['export: the file text of every key', () => scoreFileText(learner, items, Date.now())],
  ['import: check the whole file', () => readScoreFile(text)],
  ['import: score list into an empty store (all 5,000 new)', () => mergeScoreItem('uscore_status_5', '5', null, incoming)],
  ['import: score list into a store holding every other attempt (2,500 new)', () => mergeScoreItem('uscore_status_5', '5', half, incoming)],
  ['import: the same file again (nothing new)', () => mergeScoreItem('uscore_status_5', '5', all, incoming)],
  ['import: review schedule into the same schedule', () => mergeScoreItem('review_schedule_5', '5', structuredClone(items.review_schedule_5), file.file.items.review_schedule_5)],
];

const results = rows.map(([name, step]) => [name, measure(step)]);
writeStepTable(ROOT, 'score-file', [
  '# Scores to a file and back',
  '',
  `${attemptCount} attempts of 10 questions over 12 subjects, every fifth a review; ${mocks.length} mock attempts;`,
  `a review schedule of ${items.review_schedule_5.items.length} questions. The file is ${Math.round(Buffer.byteLength(text) / 1024)} KiB.`,
  `Node ${process.version}, pure logic without the store or the dialogs; medians of ${runs} runs; ${new Date().toISOString().slice(0, 10)}.`,
], results);
