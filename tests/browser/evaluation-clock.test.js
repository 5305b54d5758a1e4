// Quiz clocks keep real time when the page's timers are held back, as they are in a hidden
// window or on a machine that sleeps: the page's clock jumps ahead and timers fire late, once.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  startEvaluationServer, startLearner, openChooser, chooseEntry, quizScreen, tap, resultsPopup, storeValue, settle,
} from './fixtures/evaluation/steps.mjs';

let server;
before(async () => { server = await startEvaluationServer(); });
after(() => server.close());

/** Seconds a clock text stands for ("H : M : S" with any blanks). */
const seconds = (text) => text.split(':').map(Number).reduce((total, n) => total * 60 + n, 0);

test('a timed quiz: a timer held back for twenty minutes still shows the true time left, and a late one marks once', async () => {
  const app = await startLearner(server);
  const { page } = app;
  try {
    await openChooser(app, 'Biology');
    await chooseEntry(app, '.category-topics:has-text("GCE June 2020 Paper 1")');
    const before = seconds((await quizScreen(page)).clock);

    // As a laptop closed for twenty minutes: the interval fires once, late.
    await page.clock.fastForward(20 * 60_000);
    await settle(app, 200);
    const after = seconds((await quizScreen(page)).clock);
    assert.ok(before - after >= 20 * 60 && before - after <= 20 * 60 + 2, `${before} s left, then ${after} s`);
    assert.equal(await storeValue(page, 'uscore_status_5'), null);

    // The page's clock jumps past the hour while no timer runs; the page is seen again.
    await page.clock.setSystemTime(await page.evaluate(() => Date.now() + 45 * 60_000));
    await page.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
    await settle(app, 1500);
    const quiz = await quizScreen(page);
    assert.equal(quiz.clock, ' 0  :  0  :  0');
    assert.equal(quiz.markNowShown, false);
    assert.equal((await resultsPopup(page)).open, true);

    await page.clock.fastForward(5 * 60_000);
    await settle(app, 1000);
    const scores = await storeValue(page, 'uscore_status_5');
    assert.equal(scores.length, 1, 'marked once');
    assert.equal(scores[0].report.time, '1 : 0 : 0');
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});

test('a topic quiz: the count-up and the stored time include twenty-five minutes the timer missed', async () => {
  const app = await startLearner(server);
  const { page } = app;
  try {
    await openChooser(app, 'Biology');
    await chooseEntry(app, '.subj-topics[data-subject="Genetics"]');
    const before = seconds((await quizScreen(page)).clock);
    await page.clock.fastForward(25 * 60_000);
    await settle(app, 200);
    const shown = (await quizScreen(page)).clock;
    assert.ok(seconds(shown) - before >= 25 * 60 && seconds(shown) - before <= 25 * 60 + 2, `${before} s, then ${shown}`);

    // Marked between two ticks: the stored time is the time at marking, as the frozen clock shows.
    await page.clock.setSystemTime(await page.evaluate(() => Date.now() + 7_000));
    await tap(app, '#submit', 300);
    const frozen = (await quizScreen(page)).clock;
    assert.ok(seconds(frozen) - seconds(shown) >= 7, `${shown}, then ${frozen} at marking`);
    const [attempt] = await storeValue(page, 'uscore_status_5');
    assert.equal(attempt.report.time, frozen);
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});
