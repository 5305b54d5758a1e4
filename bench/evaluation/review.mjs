// The review of mistakes over a long history: 5,000 attempts of 10 questions over 12 subjects of
// 8,000 questions each (the full-scale content's largest subject), about a third answered
// wrongly or left blank. Measures the steps the chooser and marking take, medians of several
// runs, written as a table to bench/results/review.md.
//
//   node bench/evaluation/review.mjs [--runs 15] [--attempts 5000]
import { parseArgs } from 'node:util';
import { ROOT } from '../../tests/browser/harness.js';
import { measure as measureRuns, writeStepTable } from './timing.mjs';
import {
  REVIEW_TOPIC, dayText, scheduleFromScores, currentSchedule, foldAttempt, readSchedule,
  questionsForReview, dueCount,
} from '../../web/lib/review-schedule.js';
import { shuffle } from '../../web/lib/question-selection.js';
import { seededRandom } from '../../tests/support/seeded-random.mjs';

const { values: opts } = parseArgs({
  options: {
    runs: { type: 'string', default: '15' },
    attempts: { type: 'string', default: '5000' },
  },
});
const runs = Number(opts.runs);
const attemptCount = Number(opts.attempts);
const SUBJECTS = 12;
const PER_SUBJECT = 8000;

const subjects = Array.from({ length: SUBJECTS }, (_, i) => `Subject ${i + 1}`);
const mcqs = Object.fromEntries(subjects.map((name, s) => [name,
  Array.from({ length: PER_SUBJECT }, (_, q) => ({ question_id: `${s}-${q}`, question: `Question ${q}` }))]));

/** One attempt a day or so over the last years, every fifth a review; marking order. */
function history(count) {
  const rnd = seededRandom(7);
  const now = Date.now();
  const start = now - count * 3 * 3600 * 1000;
  return Array.from({ length: count }, (_, n) => {
    const s = Math.floor(rnd() * SUBJECTS);
    const qns = Array.from({ length: 10 }, () => `${s}-${Math.floor(rnd() * 600)}`);
    const correct = [];
    const wrong = [];
    for (const id of qns) {
      const r = rnd();
      if (r < 0.66) correct.push(id);
      else if (r < 0.9) wrong.push({ qn_id: id, u_ans: 'b' });
      else wrong.push({ qn_id: id });
    }
    return {
      _numerical_order: n + 1,
      _date: start + n * 3 * 3600 * 1000,
      subject: subjects[s],
      topic: n % 5 === 4 ? REVIEW_TOPIC : `Topic ${n % 40}`,
      report: { class: '5', correct, wrong, qns, percentage: ((correct.length / 10) * 100).toFixed(2), time: '0 : 4 : 2', _numerical_order: n + 1 },
    };
  });
}

const measure = (step) => measureRuns(step, runs);

const scores = history(attemptCount);
const today = dayText(Date.now());
const schedule = scheduleFromScores(scores);
// What the store hands back: a copy, as a read from the indexed database gives.
const stored = structuredClone(schedule);
const busiest = subjects.reduce((best, name) => (dueCount(schedule, today, mcqs, name) > dueCount(schedule, today, mcqs, best) ? name : best));
const newAttempt = { ...history(1)[0], _date: Date.now(), subject: busiest, topic: REVIEW_TOPIC };

const rows = [
  ['chooser, no stored schedule yet: rebuild from the score list and pick one subject\'s review',
    () => questionsForReview(mcqs[busiest], currentSchedule(null, scores), busiest, today, { shuffled: true, shuffle })],
  ['chooser, stored schedule: check it and pick one subject\'s review',
    () => questionsForReview(mcqs[busiest], currentSchedule(stored, scores), busiest, today, { shuffled: true, shuffle })],
  ['chooser: count the subject\'s due questions for its entry',
    () => dueCount(schedule, today, { [busiest]: mcqs[busiest] }, busiest)],
  ['home introduction: due questions over every subject', () => dueCount(readSchedule(stored), today, mcqs)],
  ['marking: move the stored schedule on by one review attempt', () => foldAttempt(readSchedule(stored), newAttempt)],
];

const results = rows.map(([name, step]) => [name, measure(step)]);
const due = dueCount(schedule, today, mcqs);
writeStepTable(ROOT, 'review', [
  '# Review of mistakes',
  '',
  `${attemptCount} attempts of 10 questions over ${SUBJECTS} subjects of ${PER_SUBJECT} questions, every fifth a review;`,
  `schedule of ${schedule.items.length} questions (${due} due today, ${dueCount(schedule, today, mcqs, busiest)} in ${busiest}),`,
  `${Math.round(JSON.stringify(stored).length / 1024)} KiB as JSON. Node ${process.version}, pure logic without the store; medians of ${runs} runs;`,
  `${new Date().toISOString().slice(0, 10)}.`,
], results);
