// A learner exports their scores to a file in one data folder and imports it into a fresh one:
// the attempts come back whole, a damaged file changes nothing and says why, and importing the
// same file again adds nothing. The system's file dialog is answered through the host's test
// seam (QETA_FILE_DIALOG_ANSWER names the file the dialog "chooses").
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { App, NO_OVERLAY, PAGE_STILL, makeDataDir, removeDataDir } from './harness.js';

const attempt = (date, subject, topic, correct) => ({
  _numerical_order: 1, _date: date, subject, topic,
  report: { class: 'Form 5', correct, wrong: [{ qn_id: 'q9' }], percentage: '50.00', date: new Date(date).toISOString(), time: '0 : 1 : 2', _numerical_order: 1, qns: [...correct, 'q9'] },
});

const SCORES = [attempt(1765000000000, 'Physics', 'Waves', ['q1']), attempt(1765000100000, 'Biology', 'Review', ['q2'])];
const MOCKS = [attempt(1765000200000, 'Physics', 'Mock 1', ['q3'])];
const SCHEDULE = { format: 'qeta-review-1', items: [{ subject: 'Physics', qn_id: 'q9', step: 0, due: '2025-12-07', last: 1765000000000 }] };

/** Opens the settings page and waits until its score buttons answer. */
async function openSettings(app) {
  await app.waitForHome();
  await app.run('app.sheet.close(".notice-sheet"); mainView.router.navigate("/settings/"); return true;');
  await app.waitFor('return !!document.querySelector(".page-current[data-name=settings-page] #user-account").children.length', { what: 'the settings page with the learner card' });
  await app.waitFor(PAGE_STILL, { what: 'the settings page to settle' });
}

/** Taps a button and returns the text of the alert it opens, after closing it. */
async function alertAfter(app, selector) {
  await app.tap(selector);
  const text = await app.waitFor('const d = document.querySelector(".dialog.modal-in .dialog-text"); return d && d.textContent;', { what: `the alert after ${selector}` });
  await app.run('app.dialog.close(); return true;');
  await app.waitFor(NO_OVERLAY, { what: 'the alert to close' });
  return text;
}

describe('scores to a file and back', () => {
  let folder;
  before(() => (folder = makeDataDir()));
  after(() => removeDataDir(folder));

  test('an export imported into a fresh data folder restores the attempts; a damaged file changes nothing', async () => {
    const file = join(folder, 'usb-stick.json');
    const first = await App.launch({ dataDir: join(folder, 'first'), env: { QETA_FILE_DIALOG_ANSWER: file } });
    try {
      await openSettings(first);
      // As marking stores them: the report's date is a date, not text.
      await first.run(`const stored = (list) => list.map((a) => ({ ...a, report: { ...a.report, date: new Date(a.report.date) } }));
        return Promise.all([
        localforage.setItem('uscore_status_5', stored(arguments[0])), localforage.setItem('u_school_mock_5', stored(arguments[1])),
        localforage.setItem('uquiz_count_5', 3), localforage.setItem('review_schedule_5', arguments[2]),
        localforage.setItem('uscore_status_7', stored(arguments[0]))]);`, SCORES, MOCKS, SCHEDULE);
      await first.tap('#qeta-scores-export');
      const toast = await first.waitFor(`return [...document.querySelectorAll('.toast .toast-text')].map((t) => t.textContent).find((t) => t.includes('usb-stick.json'));`,
        { what: 'the toast naming the exported file' });
      assert.equal(toast, 'Your scores are saved in usb-stick.json.');
    } finally {
      await first.quit();
    }
    const exported = readFileSync(file, 'utf8');
    const parsed = JSON.parse(exported);
    assert.deepEqual(Object.keys(parsed.items).sort(), ['review_schedule_5', 'u_school_mock_5', 'uquiz_count_5', 'uscore_status_5'], 'the active learner\'s keys only');

    const second = await App.launch({ dataDir: join(folder, 'second'), env: { QETA_FILE_DIALOG_ANSWER: file } });
    try {
      await openSettings(second);
      const mine = attempt(1765000050000, 'Chemistry', 'Acids', ['q5']);
      await second.run('return localforage.setItem("uscore_status_5", [{ ...arguments[0], report: { ...arguments[0].report, date: new Date(arguments[0].report.date) } }]);', mine);
      const read = (key) => second.run(`return localforage.getItem(arguments[0]).then((v) => JSON.parse(JSON.stringify(v)));`, key);
      const datesAreDates = () => second.run(`return localforage.getItem('uscore_status_5').then((list) => list.map((a) => a.report.date instanceof Date));`);

      writeFileSync(file, exported.slice(0, exported.length / 2));
      assert.match(await alertAfter(second, '#qeta-scores-import'), /Nothing was imported: this is not a scores file, or it is cut short/);
      const broken = JSON.parse(exported);
      broken.items.uscore_status_5[1].subject = 42;
      writeFileSync(file, JSON.stringify(broken));
      assert.match(await alertAfter(second, '#qeta-scores-import'), /Nothing was imported: a list of attempts in this file is damaged \(uscore_status_5\)/);
      assert.deepEqual(await read('uscore_status_5'), [mine], 'a damaged file changes nothing');
      assert.equal(await read('u_school_mock_5'), null);

      writeFileSync(file, exported);
      assert.match(await alertAfter(second, '#qeta-scores-import'), /^2 attempts added from usb-stick\.json/);
      assert.deepEqual((await read('uscore_status_5')).map((a) => [a.subject, a.topic]),
        [['Physics', 'Waves'], ['Chemistry', 'Acids'], ['Biology', 'Review']], 'the local attempt kept, the file\'s added in date order');
      assert.deepEqual((await read('uscore_status_5'))[2], SCORES[1]);
      assert.deepEqual(await datesAreDates(), [true, true, true], 'imported attempts get their report dates back as dates, as marking stores them');
      assert.deepEqual(await read('u_school_mock_5'), MOCKS);
      assert.equal(await read('uquiz_count_5'), 3);
      assert.deepEqual(await read('review_schedule_5'), SCHEDULE);
      assert.equal(await read('uscore_status_7'), null, 'another learner\'s scores never travel');

      assert.match(await alertAfter(second, '#qeta-scores-import'), /Nothing new in usb-stick\.json/);
      assert.equal((await read('uscore_status_5')).length, 3, 'no attempt twice');

      // Another learner's file (Form 7's, from another computer) goes to that learner, saying so.
      const theirs = JSON.parse(exported);
      theirs.learner = { _key: '7', name: 'Kofi', class: 'Form 7' };
      theirs.items = { uscore_status_7: theirs.items.uscore_status_5 };
      writeFileSync(file, JSON.stringify(theirs));
      assert.match(await alertAfter(second, '#qeta-scores-import'), /2 attempts added from usb-stick\.json.*These are the scores of Kofi, Form 7: choose that learner to see them/s);
      assert.equal((await read('uscore_status_7')).length, 2);
      assert.equal((await read('uscore_status_5')).length, 3, 'the active learner\'s scores are not touched');
    } finally {
      await second.quit();
    }
  });

  test('a file that cannot be written or read is said, and nothing is stored', async () => {
    const nowhere = join(folder, 'no-such-folder', 'scores.json');
    const app = await App.launch({ dataDir: join(folder, 'third'), env: { QETA_FILE_DIALOG_ANSWER: nowhere } });
    try {
      await openSettings(app);
      assert.match(await alertAfter(app, '#qeta-scores-export'),
        /^Your scores could not be exported: the file could not be saved \(cannot create a file in .*no-such-folder: No such file or directory\)\.$/);
      assert.match(await alertAfter(app, '#qeta-scores-import'),
        /^Nothing was imported: the file could not be read \(cannot open scores\.json: No such file or directory\)\.$/);
      assert.equal(await app.run('return localforage.getItem("uscore_status_5");'), null);
      // The dialog commands check their arguments before any dialog opens.
      const refused = await app.run(`return qetaHost.invoke('save_text_file', { text: 7 }).then((v) => 'ok: ' + JSON.stringify(v), (e) => 'error: ' + e.message)`);
      assert.equal(refused, 'error: invalid args `text` for command `save_text_file`: a string is required');
    } finally {
      await app.quit();
    }
  });
});
