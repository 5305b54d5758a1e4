// With the shipped content, the Form 3 class has no notes, videos, essays or structural
// questions: its study lists are empty and no notice interrupts the learner.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, startApp, newProfile, storeValue } from './harness.js';
import { dismissNotices, openTile, switchLearner, contentProfiles, openDialogs, goBack } from './steps.js';
import { openRoute, currentPageName } from './study-steps.js';

let server;
before(async () => { server = await startServer(); });
after(() => server.close());

test("the f3 profile's study lists are empty, without notices", async () => {
  const app = await startApp(server.url, newProfile());
  try {
    const { page } = app;
    const students = await contentProfiles(page);
    await dismissNotices(app);
    await openTile(app, 'home-settings');
    await switchLearner(app, students.f3.user.name);
    const record = await storeValue(page, 'userData');
    assert.equal(record._key, '3');
    for (const section of ['notes', 'videos', 'essays', 'structurals']) assert.deepEqual(record.assets_temp[section], [], section);

    const lists = [
      ['/main-notes/', 'main-notes-page', '#notes-subject-list li'],
      ['/videos/', 'videos-page', '#notes-subject-list li'],
      ['/main-essays/', 'main-essays-page', '#essays-subject-list li'],
      ['/main-structurals/', 'main-structurals-page', '#structurals-subject-list li'],
    ];
    for (const [route, name, items] of lists) {
      await openRoute(app, route);
      assert.equal(await currentPageName(page), name);
      assert.equal(await page.locator(`.page-current ${items}`).count(), 0, route);
      assert.deepEqual(await openDialogs(page), [], `${route}: no notice`);
      await goBack(app);
    }
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});
