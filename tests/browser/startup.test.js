// A learner starts the program, works with another class profile, and starts it again.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, newProfile, startApp, storeValue, pageIdle } from './harness.js';
import { settle, homeScreen, dismissNotices, openTile, switchLearner, contentProfiles } from './steps.js';

let server;
before(async () => { server = await startServer(); });
after(() => server?.close());

test('a first start on an empty store lays out the class profiles and opens the notices', async () => {
  const app = await startApp(server.url, newProfile());
  try {
    const { page } = app;
    const students = await contentProfiles(page);
    const users = await storeValue(page, 'users');
    assert.deepEqual(users.map((u) => u._key), ['3', '5', '7']);
    assert.deepEqual(await storeValue(page, 'userData'), students.f5);

    const home = await homeScreen(page);
    assert.equal(home.banner, `Qeta Zudadir: ${students.f5.user.name}`);
    assert.deepEqual(home.notices, students.f5.assets_temp.notices.map((n) => [n.text, n.link]));
    assert.equal(home.notices.length, 2);
    assert.equal(home.noticesOpen, true);
    assert.deepEqual(home.hiddenTiles, ['home-video']);
    assert.equal(home.signUpOpen, false);
    assert.equal(home.introName, 'Student', 'the introduction keeps its template text on a first run');
    assert.equal(home.introText, '');
    const number = `${students.f5.user.zip}${students.f5.user.contact}`;
    assert.deepEqual(home.contacts.slice(1), [
      `https://api.whatsapp.com/send?phone=${number}&text=I%20love%20Qeta%20Davizov`,
      'mailto:contact@qeta-zudadir.example',
      `tel:${number}`,
    ]);
    assert.equal(home.busy, true, 'busy until 500 ms after the sequence');
    await settle(app, 500);
    assert.equal((await homeScreen(page)).busy, false);

    await settle(app, 500);
    // The start-up refresh leaves the active learner's entry with its career and scores.
    const refreshed = (await storeValue(page, 'users'))[1];
    assert.deepEqual(refreshed, { ...students.f5, career: null, quiz: null });
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});

test('after working as Form 3, a restart makes Form 5 active again and keeps the Form 3 scores', async () => {
  const profile = newProfile();
  const first = await startApp(server.url, profile);
  const students = await contentProfiles(first.page);
  const score = { subject: 'Biology', topic: 'Cells', report: { percentage: '80', time: '0 : 1 : 5' }, _date: 1 };
  try {
    await dismissNotices(first);
    await openTile(first, 'home-settings', 'settings-page');
    await switchLearner(first, students.f3.user.name);
    assert.equal((await storeValue(first.page, 'userData'))._key, '3');
    assert.equal(await first.page.textContent('.username-menu'), `Qeta Zudadir: ${students.f3.user.name}`);
    await first.page.evaluate(() => _translate_home_page());
    await settle(first, 200);
    assert.deepEqual((await homeScreen(first.page)).hiddenTiles, ['home-essay', 'home-structurals', 'home-video']);
    await first.page.evaluate((s) => load_param('uscore_status_3', s), score);
  } finally {
    await first.close();
  }

  const second = await startApp(server.url, profile);
  try {
    const { page } = second;
    await settle(second, 1000);
    assert.deepEqual(await storeValue(page, 'userData'), students.f5);
    assert.deepEqual(await storeValue(page, 'uscore_status_3'), [score]);
    const users = await storeValue(page, 'users');
    assert.deepEqual(users, [students.f3, { ...students.f5, career: null, quiz: null }, students.f7]);
    assert.deepEqual((await homeScreen(page)).hiddenTiles, ['home-video']);
  } finally {
    await second.close();
  }
});

test('every start lays the same profiles out, whatever was stored or scored in between', async () => {
  const profile = newProfile();
  const scores = [
    { subject: 'Biology', report: { percentage: '40' } },
    { subject: 'Physics', report: { percentage: '80' } },
  ];
  for (const change of ['none', 'score', 'sign-up', 'reset', 'none']) {
    const app = await startApp(server.url, profile);
    try {
      const { page } = app;
      await settle(app, 1000);
      const students = await contentProfiles(page);
      const stored = await storeValue(page, 'uscore_status_5');
      assert.deepEqual(await storeValue(page, 'userData'), students.f5, `after ${change}`);
      assert.deepEqual(await storeValue(page, 'users'),
        [students.f3, { ...students.f5, career: null, quiz: stored }, students.f7], `after ${change}`);
      // Starts that found the same content keep the marker that lets the next one skip the writes.
      assert.ok(await storeValue(page, 'qeta_content_marker'), `marker after ${change}`);
      if (change === 'score') for (const s of scores) await page.evaluate((x) => load_param('uscore_status_5', x), s);
      if (change === 'sign-up') await page.evaluate(() => _update_user({ _key: '9', name: 'New learner' }));
      if (change === 'reset') await page.evaluate(() => _reset());
      await settle(app, 1000);
    } finally {
      await app.close();
    }
  }
});

/** What the page has done with the content script: asked for it, added its element, run it. */
async function contentScript(app) {
  const inPage = await app.page.evaluate(() => ({
    element: document.querySelector('script[src$="assets/js/db.js"]') !== null,
    // `students` is the content script's global constant.
    run: typeof students !== 'undefined',
  }));
  return { requested: app.requested.some((address) => new URL(address).pathname.endsWith('/assets/js/db.js')), ...inPage };
}

test('a later start with the same content shows the home page from the store and never loads the content', async () => {
  const profile = newProfile();
  const first = await startApp(server.url, profile);
  const students = await contentProfiles(first.page);
  await settle(first, 1000);
  await first.close();

  const second = await startApp(server.url, profile);
  try {
    const { page } = second;
    const home = await homeScreen(page);
    assert.equal(home.banner, `Qeta Zudadir: ${students.f5.user.name}`);
    assert.deepEqual(home.notices, students.f5.assets_temp.notices.map((n) => [n.text, n.link]));
    await settle(second, 500);
    assert.equal(typeof (await page.evaluate(() => globalThis.qetaHomeReady)), 'number', 'home ready');
    assert.equal((await homeScreen(page)).busy, false);
    // The start needed no content: the seam says so at once, without the clock moving on.
    let timer;
    const limit = new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error('timed out waiting for qetaContentReady to settle')), 10000);
    });
    await Promise.race([page.evaluate(() => Promise.resolve(globalThis.qetaContentReady)), limit]).finally(() => clearTimeout(timer));

    // Well past the overlay's fading, with the store at rest: the content was never asked for.
    await settle(second, 3000);
    await pageIdle(second);
    assert.deepEqual(await contentScript(second), { requested: false, element: false, run: false });
    assert.equal(await page.evaluate(() => qetaLibraryStatus().db), false);
    // Nothing was rewritten: the stored layout and the marker stay.
    assert.deepEqual(await storeValue(page, 'userData'), students.f5);
    assert.deepEqual(await storeValue(page, 'users'), [students.f3, { ...students.f5, career: null, quiz: null }, students.f7]);
    assert.ok(await storeValue(page, 'qeta_content_marker'));

    // The sign-up form loads the content when the learner asks for its education systems.
    await page.evaluate(() => signup_user('new-user'));
    await settle(second, 600);
    await page.click('.popup-login .input-system');
    const choices = page.locator('.actions-modal.modal-in .actions-button');
    await choices.first().waitFor({ timeout: 10000 }).catch((err) => {
      throw new Error(`waiting for the education systems to be offered: ${err.message}`);
    });
    const systems = [...new Set(Object.values(students).map((p) => p.user.system_public))];
    assert.ok(systems.length > 0);
    assert.deepEqual((await choices.allTextContents()).map((text) => text.trim()), systems);
    assert.deepEqual(await contentScript(second), { requested: true, element: true, run: true });
    assert.deepEqual(second.errors, []);
  } finally {
    await second.close();
  }
});

test('a later start that finds the layout of other content loads this content and lays it out', async () => {
  const profile = newProfile();
  const first = await startApp(server.url, profile);
  const students = await contentProfiles(first.page);
  try {
    await settle(first, 1000);
    // The store as a program with other content left it: the marker names that content, and the
    // record and list are its own (written beside the store's bookkeeping, as that program did).
    await first.page.evaluate(async () => {
      const marker = await localforage.getItem('qeta_content_marker');
      const record = await localforage.getItem('userData');
      const earlier = { ...record, user: { ...record.user, name: 'Earlier content' } };
      await localforage.setItem('qeta_content_marker', { ...marker, fingerprint: 'earlier content' });
      await localforage.setItem('userData', earlier);
      await localforage.setItem('users', [earlier]);
    });
  } finally {
    await first.close();
  }

  const second = await startApp(server.url, profile);
  try {
    const { page } = second;
    assert.deepEqual(await contentScript(second), { requested: true, element: true, run: true });
    assert.equal((await homeScreen(page)).banner, `Qeta Zudadir: ${students.f5.user.name}`);
    await settle(second, 1000);
    await pageIdle(second);
    assert.deepEqual(await storeValue(page, 'userData'), students.f5);
    assert.deepEqual(await storeValue(page, 'users'), [students.f3, { ...students.f5, career: null, quiz: null }, students.f7]);
    const marker = await storeValue(page, 'qeta_content_marker');
    assert.notEqual(marker?.fingerprint, 'earlier content');
    assert.deepEqual(second.errors, []);
  } finally {
    await second.close();
  }
});
