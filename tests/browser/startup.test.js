// A learner starts the program, works with another class profile, and starts it again.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, newProfile, startApp, storeValue } from './harness.js';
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

test('a later start with the same content shows the home page from the store, then loads the content', async () => {
  const profile = newProfile();
  const first = await startApp(server.url, profile);
  const students = await contentProfiles(first.page);
  await settle(first, 1000);
  await first.close();

  const second = await startApp(server.url, profile);
  try {
    const { page } = second;
    // Hold the content script's request, to see what the start does without it.
    let contentAsked;
    const asked = new Promise((resolve) => { contentAsked = resolve; });
    let release;
    const released = new Promise((resolve) => { release = resolve; });
    await page.route('**/assets/js/db.js', async (route) => {
      contentAsked();
      await released;
      await route.fallback();
    });
    const home = await homeScreen(page);
    assert.equal(home.banner, `Qeta Zudadir: ${students.f5.user.name}`);
    assert.deepEqual(home.notices, students.f5.assets_temp.notices.map((n) => [n.text, n.link]));
    await settle(second, 500);
    assert.equal(typeof (await page.evaluate(() => globalThis.qetaHomeReady)), 'number', 'home ready');
    assert.equal((await homeScreen(page)).busy, false);
    assert.equal(await page.evaluate(() => typeof students), 'undefined', 'no content before the home page');

    await settle(second, 500);
    await asked;
    release();
    await page.evaluate(() => globalThis.qetaContentReady);
    assert.deepEqual(await page.evaluate(() => students), students);
    assert.deepEqual(await page.evaluate(() => qetaLibraryStatus().db), true);
    // Nothing was rewritten: the stored layout and the marker stay.
    assert.deepEqual(await storeValue(page, 'userData'), students.f5);
    assert.deepEqual(await storeValue(page, 'users'), [students.f3, { ...students.f5, career: null, quiz: null }, students.f7]);
    assert.ok(await storeValue(page, 'qeta_content_marker'));
    assert.deepEqual(second.errors, []);
  } finally {
    await second.close();
  }
});
