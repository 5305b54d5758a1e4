// The home page around the start-up: pull-to-refresh, names written as text, a content without
// profiles, and the swiper of adverts.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startServer, newProfile, startApp, stageWith, storeValue } from './harness.js';
import { settle, busy, openDialogs, dismissNotices, homeScreen, openTile, waitUntilQuiet } from './steps.js';
import { contentDbText } from './fixtures/content.mjs';

let server;
before(async () => { server = await startServer(); });
after(() => server?.close());

async function pullToRefresh(app) {
  await app.page.evaluate(() => app.ptr.refresh('.page[data-name="index-page"] .ptr-content'));
  await settle(app, 200);
}

function refreshing(page) {
  return page.evaluate(() => document.querySelector('.page[data-name="index-page"] .ptr-content').classList.contains('ptr-refreshing'));
}

test('pulling to refresh while offline shows the offline alert once and ends after 3 s', async () => {
  const app = await startApp(server.url, newProfile());
  try {
    await dismissNotices(app);
    await app.page.context().setOffline(true);
    await pullToRefresh(app);
    assert.deepEqual(await openDialogs(app.page), [['Internet connection error!',
      'You are offline! Sorry, this functionality requires you to be connected to the internet.']]);
    assert.equal(await refreshing(app.page), true);
    await settle(app, 2900);
    assert.equal(await refreshing(app.page), false);
    assert.equal((await openDialogs(app.page)).length, 1);
  } finally {
    await app.close();
  }
});

test('offline, every alerting form of the connectivity gate alerts; the silent one only raises the overlay', async () => {
  const app = await startApp(server.url, newProfile());
  try {
    await dismissNotices(app);
    await app.page.context().setOffline(true);
    for (const form of ['alert', 'show-alert', 'show_alert']) {
      assert.equal(await app.page.evaluate((f) => _network_status(f), form), false, form);
      await settle(app, 400);
      assert.equal(await busy(app.page), false, form);
      assert.deepEqual(await openDialogs(app.page), [['Internet connection error!',
        'You are offline! Sorry, this functionality requires you to be connected to the internet.']], form);
      await app.page.click('.dialog.modal-in .dialog-button');
      await settle(app, 600);
    }
    assert.equal(await app.page.evaluate(() => _network_status()), false);
    await settle(app, 400);
    assert.deepEqual(await openDialogs(app.page), []);
    assert.equal(await busy(app.page), true);
    await settle(app, 20000);
    assert.equal(await busy(app.page), false);
  } finally {
    await app.close();
  }
});

test('pulling to refresh online greets with a toast and frees the screen at once; without a learner it opens the sign-up', async () => {
  const app = await startApp(server.url, newProfile());
  try {
    await dismissNotices(app);
    await pullToRefresh(app);
    assert.equal(await app.page.textContent('.toast.modal-in .toast-text'), 'You are online!');
    // The status check's overlay goes as soon as the check has found the learner, while the
    // toast is still on screen.
    for (let waited = 200; await busy(app.page); waited += 100) {
      assert.ok(waited < 1500, 'the status check\'s overlay outlived its check');
      await settle(app, 100);
    }
    assert.equal(await app.page.locator('.toast.modal-in').count(), 1);
    assert.equal((await homeScreen(app.page)).signUpOpen, false);
    await settle(app, 3000); // the refresh indicator ends; a pull before that is not a new refresh

    await app.page.evaluate(() => localforage.removeItem('userData'));
    await pullToRefresh(app);
    await settle(app, 600);
    assert.equal((await homeScreen(app.page)).signUpOpen, true);
  } finally {
    await app.close();
  }
});

test('a learner name holding markup is shown as text on the banner, the switcher and the card', async () => {
  const app = await startApp(server.url, newProfile());
  const name = '<img src=x onerror="window.qetaInjected=1">Ada & Co';
  try {
    await dismissNotices(app);
    await app.page.evaluate((n) => _update_user({ _key: '9', name: n, class_public: '<b>F9</b>', zip: '+1', contact: '"2' }), name);
    await settle(app, 1500);
    assert.equal(await app.page.textContent('.username-menu'), `Qeta Zudadir: ${name}`);
    // The new learner's reset shows its wait dialog first.
    await waitUntilQuiet(app);
    await openTile(app, 'home-settings', 'settings-page');
    const labels = await app.page.$$eval('#qeta-users-fab .fab-label', (els) => els.map((e) => e.textContent));
    assert.equal(labels[labels.length - 1], name);
    const card = await app.page.textContent('#user-account');
    assert.ok(card.includes(name) && card.includes('<b>F9</b>'), card);
    assert.equal(await app.page.evaluate(() => window.qetaInjected), undefined);
  } finally {
    await app.close();
  }
});

test('a content database without profiles on an empty store opens the sign-up popup', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'qeta-empty-db-'));
  const db = join(dir, 'db.js');
  writeFileSync(db, contentDbText({}));
  const emptyServer = await startServer({ stage: stageWith({ db }) });
  const app = await startApp(emptyServer.url, newProfile());
  try {
    await settle(app, 1000);
    assert.deepEqual(await storeValue(app.page, 'users'), []);
    assert.equal(await storeValue(app.page, 'userData'), null);
    const home = await homeScreen(app.page);
    assert.equal(home.signUpOpen, true);
    assert.equal(home.noticesOpen, false);
    assert.equal(home.labels['home-teacher'], 'ONLINE TUTOR', 'labels are written without a learner');
  } finally {
    await app.close();
    await emptyServer.close();
  }
});

test('adverts fill the swiper: text slides, picture slides and one slide per view at 400 px', async () => {
  const app = await startApp(server.url, newProfile());
  try {
    await dismissNotices(app);
    const slides = await app.page.evaluate(async () => {
      const record = await getItem('userData');
      record.assets_temp.adverts = [
        { text: 'Revision camp', link: 'https://example.org/a', img: 'img/template.jpg', subject: '["11"]' },
        { text: '', link: 'https://example.org/b', img: 'img/template.jpg' },
      ];
      await setItem('userData', record);
      await show_adverts();
      const swiper = document.querySelector('.page[data-name="index-page"] .swiper-container').swiper;
      return {
        classes: [...document.querySelectorAll('.page[data-name="index-page"] .swiper-slide:not(.swiper-slide-duplicate)')].map((s) => s.className.split(' ').filter((c) => c.startsWith('slide-')).join()),
        perView: swiper.params.slidesPerView,
      };
    });
    assert.deepEqual(slides.classes, ['slide-text', 'slide-img']);
    assert.equal(slides.perView, 1);
  } finally {
    await app.close();
  }
});
