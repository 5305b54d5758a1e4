// A learner plays the maths teaser: right answers score and keep the run going, a wrong answer
// or a cancel ends it, and every run is recorded.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openDialogs } from './steps.js';
import { startEvaluationServer, startLearner, tap, tapAway, settle, storeValue } from './fixtures/evaluation/steps.mjs';

let server;
before(async () => { server = await startEvaluationServer(); });
after(() => server.close());

/** The sum on screen and its expected answer. */
async function currentSum(page) {
  const text = await page.textContent('.dialog.modal-in .maths-teaser-style');
  const [a, op, b] = text.trim().split(' ');
  const value = { '+': (x, y) => x + y, '-': (x, y) => x - y, '*': (x, y) => x * y, '/': (x, y) => x / y }[op](Number(a), Number(b));
  return { text, answer: Math.round(value) };
}

async function answer(app, typed) {
  await app.page.fill('.dialog.modal-in .dialog-input', typed);
  await app.page.click('.dialog.modal-in .dialog-button:last-child');
  await settle(app, 100);
}

test('a run of two right answers and a wrong one, then a cancelled run', async () => {
  const app = await startLearner(server);
  const { page } = app;
  try {
    await tapAway(app, '.page[data-name="index-page"] .home-games');
    await settle(app, 1200);
    assert.equal(await page.textContent('.page-current #start-maths'), 'Start Teaser');
    await tap(app, '.page-current #start-maths', 600);

    for (const score of [1, 2]) {
      const dialogs = await openDialogs(page);
      assert.equal(dialogs[0][0], 'Qeta Brain Teaser');
      assert.match(dialogs[0][1], /^Level 0\.\s*\d+ \+ \d+$/);
      const sum = await currentSum(page);
      await answer(app, ` ${sum.answer} `);
      assert.deepEqual((await openDialogs(page))[0], [`Nice one! You scored ${score}`, '']);
      await settle(app, 2300);
    }
    const sum = await currentSum(page);
    await answer(app, String(sum.answer + 1));
    assert.deepEqual((await openDialogs(page))[0], ['Wrong Answer', '']);
    await settle(app, 2300);
    assert.deepEqual(await openDialogs(page), []);

    await tap(app, '.page-current #start-maths', 600);
    await page.click('.dialog.modal-in .dialog-button:first-child');
    await settle(app, 100);
    assert.deepEqual((await openDialogs(page))[0], ['Wrong Answer : 0', '']);
    await settle(app, 3000);

    const runs = await storeValue(page, 'games_math_1_5');
    assert.deepEqual(runs.map((r) => r.score), [2, 0]);
    for (const run of runs) {
      const d = new Date(run.timestamp);
      assert.equal(run.time, `${d.getHours()}:${d.getMinutes()}:${d.getSeconds()} ${d.getMonth() + 1}/${d.getDate()}/${d.getFullYear()}`);
    }
    assert.match(runs[0].time, / 12\/16\/2026$/);
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});

test('Start pressed again within 4 s of a Cancel keeps the new question and its run', async () => {
  const app = await startLearner(server);
  const { page } = app;
  try {
    await tapAway(app, '.page[data-name="index-page"] .home-games');
    await settle(app, 1200);
    await tap(app, '.page-current #start-maths', 600);
    await page.click('.dialog.modal-in .dialog-button:first-child');
    await settle(app, 1500);
    assert.deepEqual(await openDialogs(page), [], 'the cancel\'s message goes after a second');
    await tap(app, '.page-current #start-maths', 600);
    // Past the moment the cancel's message would have been closed by its own later timer.
    await settle(app, 3000);
    const [[title]] = await openDialogs(page);
    assert.equal(title, 'Qeta Brain Teaser');
    await answer(app, String((await currentSum(page)).answer));
    assert.deepEqual((await openDialogs(page))[0], ['Nice one! You scored 1', '']);
    await settle(app, 2300);
    await page.click('.dialog.modal-in .dialog-button:first-child');
    await settle(app, 3000);
    assert.deepEqual((await storeValue(page, 'games_math_1_5')).map((r) => r.score), [0, 1]);
  } finally {
    await app.close();
  }
});

test('from ten points on, the question carries the level and at fifty the rounding hint', async () => {
  const app = await startLearner(server);
  const { page } = app;
  try {
    await tapAway(app, '.page[data-name="index-page"] .home-games');
    await settle(app, 1200);
    for (const [score, level, hint] of [[10, 1, false], [50, 3, true]]) {
      await page.evaluate(([s, l]) => game_init(s, l), [score, level]);
      await settle(app, 500);
      const [[, text]] = await openDialogs(page);
      assert.equal(text.startsWith(`Level ${level}.`), true);
      assert.equal(text.includes('(Round to the nearest interger)'), hint);
      await page.click('.dialog.modal-in .dialog-button:first-child');
      await settle(app, 3000);
    }
    assert.deepEqual((await storeValue(page, 'games_math_1_5')).map((r) => r.score), [10, 50]);
  } finally {
    await app.close();
  }
});
