// Several students share one installation: a student is added in the roster popup, chosen
// (the front end starts again and greets them), listed on the top-scores page and logged at
// every marked quiz.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openDialogs, settleOn, goBack } from './steps.js';
import { waitForStartup } from './harness.js';
import {
  startEvaluationServer, startLearner, tap, settle, waitUntilReady, storeValue, openChooser, chooseEntry, rowsOnScreen, scrollList,
} from './fixtures/evaluation/steps.mjs';

let server;
before(async () => { server = await startEvaluationServer(); });
after(() => server.close());

const rosterSelect = (page) => page.evaluate(() => [...document.querySelectorAll('#psuedo-users option')]
  .map((o) => [o.value, o.textContent, o.selected]));

/** Opens the top-scores page from the home tile; the page slides in on the real clock. */
async function openTopScores(app) {
  await tap(app, '.page[data-name="index-page"] .home-top-scores', 400);
  await settleOn(app, 'top-scores-page');
}

async function openRoster(app) {
  await tap(app, '.page[data-name="index-page"] .qeta-contact-fab > a', 400);
  await tap(app, '#add-psuedo-user', 800);
}

test('adding and choosing a student, who is then greeted, listed and logged', async () => {
  const app = await startLearner(server);
  const { page } = app;
  try {
    await openRoster(app);
    assert.equal(await page.evaluate(() => document.querySelector('.popup-psuedo-users').classList.contains('modal-in')), true);
    assert.deepEqual(await rosterSelect(page), [['', 'Choose Student', true], ['add-student', 'Add Student', false]]);

    await page.click('#add-psuedo-user-btn');
    await settle(app, 100);
    assert.deepEqual(await openDialogs(page), [['You must choose a user, create one and start', '']]);
    await settle(app, 3000);

    // A cancelled prompt adds nobody.
    await page.selectOption('#psuedo-users', 'add-student');
    await settle(app, 500);
    await page.click('.dialog.modal-in .dialog-button:first-child');
    await settle(app, 100);
    assert.deepEqual(await openDialogs(page), [['Leaving...', '']]);
    await settle(app, 1500);
    assert.equal(await storeValue(page, 'psuedo_users'), null);

    await page.selectOption('#psuedo-users', 'add-student');
    await settle(app, 500);
    assert.deepEqual(await openDialogs(page), [['Qeta Zudadir', 'Add Student']]);
    await page.fill('.dialog.modal-in .dialog-input', 'Pupil One');
    await page.click('.dialog.modal-in .dialog-button:last-child');
    await settle(app, 100);
    assert.deepEqual(await openDialogs(page), [['Adding Pupil One', '']]);
    await settle(app, 1500);
    assert.deepEqual(await storeValue(page, 'psuedo_users'), [{ id: 1, name: 'Pupil One', class: '5' }]);
    assert.deepEqual(await rosterSelect(page), [
      ['', 'Choose Student', false], ['1', 'Pupil One', true], ['add-student', 'Add Student', false]]);

    // Choosing reloads the whole front end once, 500 ms later.
    let loads = 0;
    page.on('load', () => { loads += 1; });
    const reloaded = page.waitForEvent('load', { timeout: 30000 });
    await page.click('#add-psuedo-user-btn');
    await settle(app, 100);
    assert.deepEqual(await openDialogs(page), [['Welcome back Pupil One', '']]);
    assert.equal(loads, 0);
    await settle(app, 500);
    await reloaded;
    await waitForStartup(page);
    await settle(app, 2000);
    assert.equal(loads, 1);
    assert.deepEqual(await storeValue(page, 'psuedo_user'), { id: 1, name: 'Pupil One', class: '5' });
    assert.equal(await page.textContent('#intro-stats .username'), 'Pupil One');

    await waitUntilReady(app);
    await page.click('.notice-sheet .sheet-close');
    await settle(app, 600);
    await openTopScores(app);
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('.page-current .top-scores li')]
      .map((li) => [li.querySelector('.item-title').firstChild.textContent, li.querySelector('.item-footer').textContent])),
    [['Pupil One', '5']]);
    await goBack(app);

    await openChooser(app, 'Biology');
    await chooseEntry(app, '.subj-topics[data-subject="Genetics"]');
    await tap(app, '#submit', 1500);
    const [attempt] = await storeValue(page, 'uscore_status_5');
    const log = await storeValue(page, 'psuedo');
    assert.equal(log.length, 1);
    assert.deepEqual(log[0], {
      name: 'Pupil One',
      score: {
        percentage: '0.00', subject: 'Biology', topic: 'Genetics', date: attempt._date, class: '5',
        id: attempt._numerical_order, score: attempt,
      },
    });
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});

test('a quiz marked before any student is chosen leaves the student log untouched', async () => {
  const app = await startLearner(server);
  const { page } = app;
  try {
    await page.evaluate(() => setItem('psuedo_users', [{ id: 1, name: '', class: '7' }]));
    await openChooser(app, 'Biology');
    await chooseEntry(app, '.subj-topics[data-subject="Genetics"]');
    await tap(app, '#submit', 1500);
    assert.equal((await storeValue(page, 'uscore_status_5')).length, 1);
    assert.equal(await storeValue(page, 'psuedo'), null);
    await tap(app, '#popup-qeta-results .see-results', 800);
    await goBack(app); // to the subject list
    await goBack(app); // home
    // A student of another class is not offered here but is listed, unnamed, on the top scores.
    await openRoster(app);
    assert.deepEqual(await rosterSelect(page), [['', 'Choose Student', true], ['add-student', 'Add Student', false]]);
    // A typed name is shown as typed, never as markup.
    await page.selectOption('#psuedo-users', 'add-student');
    await settle(app, 500);
    await page.fill('.dialog.modal-in .dialog-input', '<i>Ada</i>');
    await page.click('.dialog.modal-in .dialog-button:last-child');
    await settle(app, 100);
    assert.deepEqual(await openDialogs(page), [['Adding <i>Ada</i>', '']]);
    await settle(app, 1500);
    assert.deepEqual((await rosterSelect(page))[1], ['2', '<i>Ada</i>', true]);
    await page.click('.popup-psuedo-users .popup-close');
    await settle(app, 600);
    await page.click('.page[data-name="index-page"] .qeta-contact-fab > a');
    await settle(app, 400);
    await openTopScores(app);
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('.page-current .top-scores li .item-title')]
      .map((t) => t.firstChild.textContent)), ['ANONYMOUS', '<i>Ada</i>']);
  } finally {
    await app.close();
  }
});

test('a long roster is listed a stretch at a time: every student reachable, in order, with their class', async () => {
  const app = await startLearner(server);
  const { page } = app;
  try {
    const count = 450;
    const roster = Array.from({ length: count }, (_, i) => ({ id: i + 1, name: `Student ${i + 1}`, class: i % 2 ? '3' : '5' }));
    await page.evaluate((list) => setItem('psuedo_users', list), roster);
    await openTopScores(app);
    const items = '.top-scores li:not(.qeta-list-spacer)';
    assert.ok(await page.evaluate((n) => document.querySelectorAll(`.page-current .top-scores li`).length < n, count),
      'a long roster does not draw every student');
    const top = await rowsOnScreen(page, items, '.item-title');
    assert.equal(top.texts[0], 'Student 1');
    assert.ok(top.texts.length > 3, `students fill the screen: ${top.texts}`);

    // Down to the end, back to the middle and to the top: consecutive students each time.
    for (const [where, last] of [[1, `Student ${count}`], [0.5, null], [0, null]]) {
      const seen = await scrollList(app, items, '.item-title', where, last);
      const shown = seen.texts.map((name) => Number(name.split(' ')[1]));
      assert.deepEqual(shown, shown.map((_, i) => shown[0] + i), `consecutive students at ${where}: ${seen.texts}`);
      if (where === 0.5) assert.ok(Math.abs(shown[0] - count / 2) < 30, `the middle shows the middle students: ${seen.texts}`);
      if (where === 0) assert.equal(shown[0], 1);
      if (where === 1) {
        assert.equal(await page.evaluate(() => document.querySelector('.page-current .top-scores ul').lastElementChild
          .querySelector('.item-title').firstChild.textContent), `Student ${count}`, 'at the end the last student closes the list');
      }
    }
    assert.ok(await page.evaluate((n) => document.querySelectorAll(`.page-current .top-scores li`).length < n / 2, count),
      'the students scrolled past are not kept in the list');
    // Every drawn item is a whole student entry: name and class.
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('.page-current .top-scores li:not(.qeta-list-spacer)')]
      .slice(0, 3).map((li) => [li.querySelector('.item-title').firstChild.textContent, li.querySelector('.item-footer').textContent])),
    [['Student 1', '5'], ['Student 2', '3'], ['Student 3', '5']]);
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});
