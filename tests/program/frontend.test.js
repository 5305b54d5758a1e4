// A learner starts the real program, works as another class, closes it and starts it again:
// the home page is ready each time and the class profiles are laid out afresh.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { App, makeDataDir, removeDataDir } from './harness.js';

describe('front end in the program', () => {
  let dataDir;
  before(() => (dataDir = makeDataDir()));
  after(() => removeDataDir(dataDir));

  test('start, switch to Form 3, restart: Form 5 is active again and the Form 3 scores are kept', async () => {
    const score = { subject: 'Biology', topic: 'Cells', report: { percentage: '75', time: '0 : 2 : 1' }, _date: 1 };
    let names;
    const first = await App.launch({ dataDir });
    try {
      await first.waitForHome();
      names = await first.run('return [students.f3.user.name, students.f5.user.name];');
      const home = await first.run(`return getItem('userData').then((r) => [r._key,
        document.querySelector('.username-menu').textContent,
        document.querySelectorAll('#list-elements span').length,
        document.querySelector('.notice-sheet').classList.contains('modal-in')]);`);
      assert.deepEqual(home, ['5', `Qeta Zudadir: ${names[1]}`, 2, true]);

      await first.run('app.sheet.close(".notice-sheet"); mainView.router.navigate("/settings/"); return true;');
      await first.waitFor('return document.querySelectorAll("#qeta-users-fab .fab-label").length === 3', { what: 'the switcher' });
      await first.run(`const label = [...document.querySelectorAll('#qeta-users-fab .fab-label')]
        .find((el) => el.textContent === arguments[0]); label.click(); return true;`, names[0]);
      await first.waitFor('return document.querySelector(".dialog.modal-in .dialog-button:last-child") !== null', { what: 'the confirmation' });
      await first.tap('.dialog.modal-in .dialog-button:last-child');
      const banner = JSON.stringify(`Qeta Zudadir: ${names[0]}`);
      await first.waitFor(`return document.querySelector(".username-menu").textContent === ${banner}`, { what: 'the switch' });
      assert.equal(await first.run('return getItem("userData").then((r) => r._key);'), '3');
      await first.run('return load_param("uscore_status_3", arguments[0]).then(() => true);', score);
      await first.closeWindow();
    } finally {
      await first.quit();
    }

    const second = await App.launch({ dataDir });
    try {
      await second.waitForHome();
      const state = await second.run(`return Promise.all([getItem('userData'), getItem('users'), getItem('uscore_status_3')])
        .then(([record, users, scores]) => [record._key, users.map((u) => u._key), scores,
          document.querySelector('.username-menu').textContent]);`);
      assert.deepEqual(state, ['5', ['3', '5', '7'], [score], `Qeta Zudadir: ${names[1]}`]);
    } finally {
      await second.quit();
    }
  });
});
