// The real program against the real learning server: a learner signs up, takes a quiz whose
// backup lands in the server's database, then starts again on an empty data folder with the same
// learner key and finds the earlier attempt restored beside the new one.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { App, NO_OVERLAY, buildDir, bundlePacker, makeDataDir, openTopicQuiz, removeDataDir } from './harness.js';
import { startQetaServer } from '../support/qeta-server.mjs';

const root = resolve(import.meta.dirname, '../..');
const CONTENT_DB = join(buildDir, 'gen/assets/js/db.js');

/** Sets a form field's value as typing or choosing would, with its change event. */
function fill(app, selector, value) {
  return app.run(`const el = document.querySelector(arguments[0]); if (!el) return false;
    el.value = arguments[1]; el.dispatchEvent(new Event('input', { bubbles: true }));
    el.dispatchEvent(new Event('change', { bubbles: true })); return true;`, selector, value);
}

/** Opens the first subject's first topic quiz from the home page, answers it right and marks it. */
async function takeAQuiz(app) {
  await app.run('mainView.router.navigate("/"); return true;');
  await app.waitFor(NO_OVERLAY, { what: 'the home page to settle' });
  await openTopicQuiz(app);
  await app.tap('#submit');
  await app.waitFor('return document.querySelector("#popup-qeta-results.modal-in .gauge-value-text") !== null', { what: 'the results popup' });
  await app.run('app.popup.close("#popup-qeta-results"); return true;');
}

/**
 * Gives the active learner the content of the Form 5 class profile, as a server-delivered
 * refresh would (a learner made by sign-up has none), keeping its key and profile.
 * With `key`, the learner becomes the one of that key: signing in on another computer.
 */
function takeForm5Content(app, key = null) {
  return app.run(`const key = arguments[0];
    return Promise.all([getItem('users'), getItem('userData')]).then(([users, me]) => {
      const form5 = users.find((record) => record._key === '5');
      const learnerKey = key ?? me._key;
      const user = key ? { ...form5.user, _key: key } : me.user;
      return setItem('userData', { ...form5, _key: learnerKey, user }).then(() => learnerKey);
    });`, key);
}

describe('a learner on the real learning server', () => {
  let server;
  let work;
  let bundle;
  const dataDirs = [];
  before(async () => {
    server = await startQetaServer();
    work = mkdtempSync(join(tmpdir(), 'qeta-learning-server-'));
    const stage = join(work, 'stage');
    bundle = join(work, 'bundle.bin');
    const db = existsSync(CONTENT_DB) ? CONTENT_DB : join(root, 'tests/browser/fixtures/db.js');
    execFileSync(process.execPath, [join(root, 'web/build/stage.mjs'), '--out', stage, '--db', db, '--base-url', server.url], { cwd: root });
    execFileSync(bundlePacker, [stage, bundle]);
  });
  after(async () => {
    for (const dir of dataDirs) removeDataDir(dir);
    if (work) rmSync(work, { recursive: true, force: true });
    await server?.close();
  });

  test('signs up, backs up a quiz, and gets it back on an empty data folder with the same key', async () => {
    let key;
    let first;
    dataDirs.push(makeDataDir());
    const one = await App.launch({ dataDir: dataDirs[0], args: ['--bundle', bundle] });
    try {
      await one.waitForHome();
      await one.run('app.sheet.close(".notice-sheet"); signup_user("new-user"); return true;');
      await one.waitFor('return document.querySelector(".popup-login.modal-in") !== null', { what: 'the sign-up popup' });
      await fill(one, '.popup-login .input-gender', '2');
      await fill(one, '.popup-login .input-name', 'Ama Mensah');
      await fill(one, '.popup-login .input-email', 'ama@example.org');
      await fill(one, '.popup-login .input-number', '+388655010299');
      await one.tap('.popup-login .input-system');
      await one.waitFor('return document.querySelector(".actions-modal.modal-in .actions-button") !== null', { what: 'the education systems' });
      assert.ok(await one.run(`const button = [...document.querySelectorAll('.actions-modal.modal-in .actions-button')]
        .find((b) => b.textContent.includes('General Education (English)')); if (!button) return false; button.click(); return true;`));
      await one.waitFor('return document.querySelectorAll(".popup-login .input-class option").length > 1', { what: 'the classes of the system' });
      await fill(one, '.popup-login .input-class', '5');
      // A school the class profiles do not name, typed through "Another school".
      assert.ok(await one.run(`const select = document.querySelector('.popup-login .input-school');
        const other = [...select.options].find((o) => o.textContent.startsWith('Another school'));
        if (!other) return false; select.selectedIndex = other.index; select.dispatchEvent(new Event('change', { bubbles: true })); return true;`));
      await one.waitFor('return document.querySelector(".dialog.modal-in .dialog-input") !== null', { what: 'the school prompt' });
      await fill(one, '.dialog.modal-in .dialog-input', 'Lycée de Mirevale');
      await one.tap('.dialog.modal-in .dialog-button:last-child');
      await one.waitFor('return !document.querySelector(".dialog.modal-in .dialog-input")', { what: 'the school prompt to close' });
      await one.tap('.popup-login #add-user');

      key = await one.waitFor(`return getItem('userData').then((record) => record && /^[1-9][0-9]{19}$/.test(record._key) && record._key);`,
        { timeout: 30000, what: 'the new learner from the server' });
      assert.deepEqual(server.query(`SELECT name, email, class_id, school FROM learners WHERE learner_key = '${key}'`),
        [{ name: 'Ama Mensah', email: 'ama@example.org', class_id: '5', school: 'Lycée de Mirevale' }]);

      await one.waitFor('return !document.querySelector(".popup-login.modal-in")', { timeout: 20000, what: 'the sign-up popup to close' });
      await one.run('app.dialog.close(); return true;');
      assert.equal(await takeForm5Content(one), key);
      await takeAQuiz(one);
      first = await one.waitFor(`return getItem('uscore_status_${key}').then((list) => list && list[0]);`, { what: 'the stored attempt' });
      const stored = () => server.query(`SELECT marked_at, subject, topic, percentage FROM attempts WHERE learner_key = '${key}' AND list_name = 'general'`);
      for (const end = Date.now() + 20000; stored().length === 0;) {
        assert.ok(Date.now() < end, 'the backup never reached the server\'s database');
        await new Promise((ok) => setTimeout(ok, 200));
      }
      assert.deepEqual(stored(), [{ marked_at: first._date, subject: first.subject, topic: first.topic, percentage: '100.00' }]);
    } finally {
      await one.quit();
    }

    // Another computer: an empty data folder, the same learner key.
    dataDirs.push(makeDataDir());
    const two = await App.launch({ dataDir: dataDirs[1], args: ['--bundle', bundle] });
    try {
      await two.waitForHome();
      await two.run('app.sheet.close(".notice-sheet"); return true;');
      assert.equal(await takeForm5Content(two, key), key);
      await takeAQuiz(two);
      const list = await two.waitFor(`return getItem('uscore_status_${key}').then((list) => list && list.length === 2 && list);`,
        { timeout: 30000, what: 'the earlier attempt restored from the server' });
      assert.deepEqual(list.map((attempt) => [attempt._date, attempt.subject, attempt.topic]).sort(),
        [[first._date, first.subject, first.topic], [list[1]._date, list[1].subject, list[1].topic]].sort());
      assert.equal(list[0]._date, first._date, 'the restored attempt comes first, in date order');
      assert.equal(server.query(`SELECT COUNT(*) AS n FROM attempts WHERE learner_key = '${key}'`)[0].n, 2);
    } finally {
      await two.quit();
    }
  });
});
