// The settings page's learning server address: checked before it is stored, used by the very
// next request without a reload, kept across restarts, and empty for no server.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, stageWith, newProfile, storeValue } from './harness.js';
import { settle, openDialogs, openTile } from './steps.js';
import { openApp, requestsFor, toastTexts, attemptAt } from './online-harness.js';
import { startLearningServer } from '../support/learning-server.mjs';

const T0 = Date.UTC(2026, 10, 2, 8, 0, 0);

let server;
let site;
before(async () => {
  server = await startLearningServer();
  // Built without a server address, as shipped: the learner sets it.
  const front = await startServer({ stage: stageWith({ baseUrl: '' }) });
  site = { server, url: front.url, close: front.close };
});
after(async () => {
  await site?.close();
  await server?.close();
});

/** The learning server's own address, without the operations path: what a teacher types. */
const serverRoot = () => new URL(server.url).origin;

/** Types an address into the settings page's field and presses Save. */
async function saveAddress(app, text) {
  await app.page.fill('#qeta-server-url', text);
  await app.page.click('#qeta-server-save');
  await settle(app, 400);
}

/** Runs the general backup as the score writers start it, and waits for it to end. */
function backUp(app) {
  return app.page.evaluate(() => globalThis.sync_scores());
}

/** Closes the alert on screen. */
async function closeAlert(app) {
  await app.page.click('.dialog.modal-in .dialog-button');
  await settle(app, 400);
}

test('a refused address is not stored; a saved one carries the next backup to the server at once', async () => {
  const profile = newProfile();
  let app = await openApp(site, { profile });
  try {
    await openTile(app, 'home-settings', 'settings-page');
    assert.equal(await app.page.inputValue('#qeta-server-url'), '', 'the build has no server');
    await app.page.evaluate((attempt) => setItem('uscore_status_5', [attempt]), attemptAt({ date: T0 }));
    await backUp(app);
    assert.equal(requestsFor(server, 'backup_udata').length, 0, 'no server, no backup');

    const refused = [
      ['127.0.0.1:8400', 'The address must start with http:// or https://.'],
      [`http://teacher:secret@${new URL(server.url).host}/`, 'The address must not hold a user name or a password.'],
      [`${serverRoot()}/#top`, 'The address must not hold a hash sign (#) or what follows it.'],
    ];
    for (const [typed, message] of refused) {
      await saveAddress(app, typed);
      assert.deepEqual(await openDialogs(app.page), [['Learning server', message]], typed);
      await closeAlert(app);
      assert.equal(await app.page.evaluate(() => localStorage.getItem('serverUrl')), null, `${typed} is not stored`);
    }
    await backUp(app);
    assert.equal(requestsFor(server, 'backup_udata').length, 0, 'a refused address sends nothing');

    await saveAddress(app, `  ${serverRoot()}  `);
    assert.deepEqual(await openDialogs(app.page), []);
    assert.ok((await toastTexts(app.page)).includes(`Learning server saved: ${serverRoot()}`));
    assert.equal(await app.page.inputValue('#qeta-server-url'), serverRoot());
    assert.equal(await app.page.evaluate(() => globalThis.base_url), server.url, 'the published address is the one in use');

    await backUp(app);
    const [request] = await server.waitForRequests('backup_udata');
    assert.equal(Object.fromEntries(request.form)['quiz[0][_date]'], String(T0));
    await app.close();

    // The address stays with the learner's other local settings across a restart.
    app = await openApp(site, { profile });
    await openTile(app, 'home-settings', 'settings-page');
    assert.equal(await app.page.inputValue('#qeta-server-url'), serverRoot());

    await saveAddress(app, '');
    assert.ok((await toastTexts(app.page)).includes('No learning server: the online services are off.'));
    assert.equal(await app.page.evaluate(() => globalThis.base_url), '');
    await backUp(app);
    assert.equal(requestsFor(server, 'backup_udata').length, 1, 'an empty address means no server');
    assert.equal((await storeValue(app.page, 'uscore_status_5')).length, 1, 'the attempt stays stored');
  } finally {
    await app.close();
    server.clear();
  }
});

test('in French: the refusal and the toast of the saved address; Enter saves like the button', async () => {
  const app = await openApp(site, { profile: newProfile({ locale: 'fr-FR' }) });
  try {
    await openTile(app, 'home-settings', 'settings-page');
    assert.equal(await app.page.textContent('.settings-page .server-setting'), "Serveur d'apprentissage");
    await app.page.fill('#qeta-server-url', 'ftp://ecole/');
    await app.page.press('#qeta-server-url', 'Enter');
    await settle(app, 400);
    assert.deepEqual(await openDialogs(app.page),
      [["Serveur d'apprentissage", "L'adresse doit commencer par http:// ou https://."]]);
    assert.equal(await app.page.evaluate(() => localStorage.getItem('serverUrl')), null);
    await closeAlert(app);

    // The saved address is shown as the characters typed.
    await app.page.fill('#qeta-server-url', 'http://ecole.example/a&b<i>');
    await app.page.press('#qeta-server-url', 'Enter');
    await settle(app, 400);
    assert.deepEqual(await openDialogs(app.page), []);
    assert.ok((await toastTexts(app.page)).includes("Serveur d'apprentissage enregistré : http://ecole.example/a&b<i>"));
    assert.equal(await app.page.evaluate(() => localStorage.getItem('serverUrl')), 'http://ecole.example/a&b<i>');
  } finally {
    await app.close();
  }
});
