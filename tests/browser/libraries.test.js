// The start page loads every library, in order, before the page logic.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, newProfile, startApp } from './harness.js';

let server;
before(async () => { server = await startServer(); });
after(() => server?.close());

test('every library is loaded, in the start page order, then the page logic, which loads the content', async () => {
  const app = await startApp(server.url, newProfile());
  try {
    const { page } = app;
    assert.equal(await page.evaluate(() => qetaLibrariesLoaded), true);
    assert.deepEqual(await page.evaluate(() => qetaLibraryStatus()), {
      framework7: true, template7: true, jquery: true, db: true, chart: true, localforage: true, datatables: true,
    });
    const scripts = await page.$$eval('script[src]', (els) => els.map((e) => e.getAttribute('src')));
    assert.deepEqual(scripts, [
      './assets/js/framework7.min.js', './assets/js/template7.min.js', './assets/js/jquery-3.6.3.slim.min.js',
      './assets/js/Chart.min.js', './assets/js/localforage.min.js',
      './assets/js/jquery.dataTables.min.js', './assets/js/functions.js', './assets/js/db.js',
    ]);
    const versions = await page.evaluate(() => ({
      jquery: jQuery.fn.jquery.split(' ')[0], slim: jQuery.fn.jquery.includes('-ajax'),
      chart: typeof Chart.controllers.horizontalBar, localforage: typeof localforage.getItem,
      datatables: jQuery.fn.dataTable.version, routes: app.routes.length, view: app.views.main === mainView,
    }));
    assert.deepEqual(versions, { jquery: '3.6.3', slim: true, chart: 'function', localforage: 'function', datatables: '1.10.19', routes: 27, view: true });
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});

test('every routed page opens, with its page name, and the logout route falls back to the start page', async () => {
  const app = await startApp(server.url, newProfile());
  try {
    const { page } = app;
    const templates = await page.evaluate(async () => {
      const seen = {};
      for (const route of app.routes) {
        const response = await fetch(route.url);
        const html = await response.text();
        const doc = new DOMParser().parseFromString(html, 'text/html');
        seen[route.name] = [response.status, doc.querySelector('.page')?.dataset.name ?? null];
      }
      return seen;
    });
    for (const [name, [status, pageName]] of Object.entries(templates)) {
      assert.equal(status, 200, name);
      const expected = { index: 'index-page', logout: 'index-page', teachers: 'teachers-page', subjects: 'subjects-page',
        'tutor-profile': 'tutor-profile-page', tips: 'tips-page' }[name] ?? `${name}-page`;
      assert.equal(pageName, expected, name);
    }
  } finally {
    await app.close();
  }
});
