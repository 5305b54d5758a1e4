// A learner reviews past mistakes: the home introduction says how many are due, the subject's
// chooser offers the review, and marking it moves the schedule on.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { newProfile } from './harness.js';
import { homeScreen } from './steps.js';
import {
  startEvaluationServer, startLearner, openChooser, chooseEntry, quizScreen, pick, tap, clearShuffle,
  storeValue, settle,
} from './fixtures/evaluation/steps.mjs';

let server;
before(async () => { server = await startEvaluationServer(); });
after(() => server.close());

/** 15 Dec 2026, the day before the tests' clock. */
const YESTERDAY = new Date(2026, 11, 15, 18, 0).getTime();

/** A Biology topic quiz of yesterday: b1 and b3 wrong, b5 blank, b2 right; a Physics id that the content lacks. */
const SCORES = [
  {
    _numerical_order: 1,
    _date: YESTERDAY,
    subject: 'Biology',
    topic: 'Cells: Structure',
    report: { class: '5', correct: ['b2'], wrong: [{ qn_id: 'b3', u_ans: 'c' }, { qn_id: 'b1', u_ans: 'b' }, { qn_id: 'b5' }], percentage: '25.00', date: new Date(YESTERDAY), time: '0 : 2 : 5', _numerical_order: 1, qns: ['b3', 'b2', 'b1', 'b5'] },
  },
  {
    _numerical_order: 2,
    _date: YESTERDAY + 60000,
    subject: 'Physics',
    topic: 'Waves',
    report: { class: '5', correct: [], wrong: [{ qn_id: 'no-such-question', u_ans: 'b' }], percentage: '0.00', date: new Date(YESTERDAY), time: '0 : 1 : 5', _numerical_order: 2, qns: ['no-such-question'] },
  },
];

/** A learner whose past scores were stored before this start (as older scores were). */
async function learnerWithMistakes(locale) {
  const profile = newProfile({ locale });
  const first = await startLearner(server, { profile });
  await first.page.evaluate((list) => setItem('uscore_status_5', list), SCORES);
  await first.close();
  const app = await startLearner(server, { profile });
  // The introduction is typed out character by character.
  await settle(app, 15000);
  return app;
}

/** The review offer of the open chooser, once the chooser has settled it. */
async function reviewEntry(page) {
  await page.waitForSelector('#mcq-review-list[data-checked="true"]', { state: 'attached' });
  return page.evaluate(() => {
    const section = document.getElementById('mcq-review-list');
    return { shown: section.style.display !== 'none', entries: [...section.querySelectorAll('a.review-topics')].map((a) => a.textContent) };
  });
}

test('yesterday\'s mistakes are due today: counted at home, offered and reviewed, and the schedule moves on', async () => {
  const app = await learnerWithMistakes('en-US');
  const { page } = app;
  try {
    const home = await homeScreen(page);
    assert.equal(home.introText.trim(), 'Congratulations! You have done 2 exercises so far. You seem to be a better student in Biology and not very good in Physics. You have 3 questions to review today.');

    await openChooser(app, 'Biology');
    assert.deepEqual(await reviewEntry(page), { shown: true, entries: ['Review my mistakes: 3 due'] });
    await clearShuffle(app);
    await chooseEntry(app, '.review-topics');
    const quiz = await quizScreen(page);
    assert.equal(quiz.title, 'Review');
    assert.deepEqual(quiz.questions.map((q) => q.stem), ['Biology stem 1 in Valdoria?', 'Biology stem 3 in Valdoria?', 'Biology stem 5 in Valdoria?']);
    assert.ok(quiz.clockShown && quiz.markNowShown, 'an untimed quiz, like a topic quiz');

    // b1 right, b3 wrong again, b5 right.
    await pick(app, 0, 'a');
    await pick(app, 1, 'b');
    await pick(app, 2, 'a');
    await tap(app, '#submit', 1000);
    await settle(app, 2000);

    const scores = await storeValue(page, 'uscore_status_5');
    assert.equal(scores.length, 3);
    const review = scores[2];
    assert.deepEqual([review.subject, review.topic, review._numerical_order], ['Biology', 'Review', 3]);
    assert.deepEqual(review.report.qns, ['b1', 'b3', 'b5']);
    assert.equal(review.report.percentage, '66.67');
    assert.match(review.report.time, /^ ?0 {2}: {2}0 {2}: {2}\d+$/, 'a count-up time, as a topic quiz stores');

    const schedule = await storeValue(page, 'review_schedule_5');
    const entries = Object.fromEntries(schedule.items.map((i) => [`${i.subject}/${i.qn_id}`, [i.step, i.due]]));
    assert.deepEqual(entries, {
      'Biology/b1': [1, '2026-12-17'],
      'Biology/b3': [0, '2026-12-17'],
      'Biology/b5': [1, '2026-12-17'],
      'Physics/no-such-question': [0, '2026-12-16'],
    });
  } finally {
    await app.close();
  }
});

test('in French the count and the entry are French', async () => {
  const app = await learnerWithMistakes('fr-FR');
  const { page } = app;
  try {
    const home = await homeScreen(page);
    assert.match(home.introText, /Vous avez 3 questions à revoir aujourd'hui\.$/);
    await openChooser(app, 'Biology');
    assert.deepEqual(await reviewEntry(page), { shown: true, entries: ['Revoir mes erreurs : 3 à revoir'] });
  } finally {
    await app.close();
  }
});

test('a learner without mistakes sees no count and no review', async () => {
  const app = await startLearner(server);
  const { page } = app;
  try {
    await openChooser(app, 'Biology');
    assert.deepEqual(await reviewEntry(page), { shown: false, entries: [] });
    // A topic quiz answered all wrong puts its questions in the schedule for tomorrow, not today.
    await chooseEntry(app, '.subj-topics[data-subject="Genetics"]');
    await pick(app, 0, 'b');
    await tap(app, '#submit', 1000);
    await settle(app, 2000);
    const schedule = await storeValue(page, 'review_schedule_5');
    assert.deepEqual(schedule.items.map((i) => [i.qn_id, i.step, i.due]).sort(), [['b13', 0, '2026-12-17'], ['b14', 0, '2026-12-17']]);
  } finally {
    await app.close();
  }
});
