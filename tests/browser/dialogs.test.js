// Feedback by time limits: the busy overlay, toasts, wait dialogs and alerts, on a fixed clock.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, newProfile, startApp } from './harness.js';
import { settle, settleOn, busy, openDialogs, dismissNotices, openTile, homeScreen, waitUntilReady } from './steps.js';

let server;
let app;
before(async () => {
  server = await startServer();
  app = await startApp(server.url, newProfile());
  await dismissNotices(app);
  // Past every limit the start-up raised (the status check's is 100 s).
  await settle(app, 101000);
});
after(async () => {
  await app?.close();
  await server?.close();
});

/** Runs `act` on the page, then reports `probe` at each clock reading (ms after the act). */
async function timeline(act, probe, readings) {
  await app.page.evaluate(act);
  const seen = [];
  let now = 0;
  for (const at of readings) {
    await settle(app, at - now);
    now = at;
    seen.push(await probe(app.page));
  }
  return seen;
}

test('the overlay stays up without a limit and goes with the first limit that runs out', async () => {
  assert.deepEqual(await timeline(() => _show_loader(0), busy, [1000, 150000]), [true, true]);
  await app.page.evaluate(() => _close());
  assert.equal(await busy(app.page), false);

  await app.page.evaluate(() => _show_loader());
  await settle(app, 5000);
  // A second raise with a longer limit does not cancel the first one's.
  assert.deepEqual(await timeline(() => _show_loader(100000), busy, [14900, 15100]), [true, false]);
  assert.deepEqual(await timeline(() => _show_loader('1000'), busy, [900, 1100]), [true, false]);
});

test('waiting for the page to be ready fails on an overlay left up, naming it', async () => {
  await app.page.evaluate(() => _show_loader(0));
  await assert.rejects(waitUntilReady(app, 1000, { what: 'nothing' }), /busy overlay is still up after 1000 ms .*waiting for nothing to end/);
  await app.page.evaluate(() => _close());
});

test('a toast hides an overlay raised just before it, when the toast ends', async () => {
  await app.page.evaluate(() => _show_loader());
  const seen = await timeline(() => _toast('Saved'), async (page) => [await busy(page),
    await page.evaluate(() => !!document.querySelector('.toast.modal-in'))], [2900, 3600]);
  assert.deepEqual(seen, [[true, true], [false, false]]);
});

test('wait dialogs close on their timers', async (t) => {
  const cases = [
    ['show_dialog closes after 3 s and 1 s more', () => show_dialog('Wait'), [3900, 4600]],
    ['_preloader closes after its time', () => _preloader('Wait', 2000), [1900, 2600]],
    ['_show_loading_text closes 1 s after its limit', () => _show_loading_text('Wait', 2000), [2900, 3600]],
    ['alertInfo closes after 1 s', () => alertInfo('Wait'), [900, 1600]],
  ];
  for (const [name, act, [before, afterwards]] of cases) {
    await t.test(name, async () => {
      const seen = await timeline(act, openDialogs, [before, afterwards]);
      assert.deepEqual(seen, [[['Wait', '']], []]);
      await settle(app, 5000);
    });
  }
  await t.test('_show_loading_text without a limit stays', async () => {
    const seen = await timeline(() => _show_loading_text('Wait', 0), openDialogs, [200000]);
    assert.deepEqual(seen, [[['Wait', '']]]);
    await app.page.evaluate(() => app.dialog.close());
    await settle(app, 1000);
  });
});

test('a wait dialog\'s timer closes only its own dialog', async (t) => {
  // Each wait dialog is closed early by someone else; a dialog opened after that outlives the
  // wait dialog's timer.
  const cases = [
    ['show_dialog', () => show_dialog('Wait'), 4000],
    ['_preloader', () => _preloader('Wait', 2000), 2000],
    ['_show_loading_text', () => _show_loading_text('Wait', 2000), 3000],
    ['alertInfo', () => alertInfo('Wait'), 4000],
  ];
  for (const [name, act, timerEnds] of cases) {
    await t.test(name, async () => {
      await app.page.evaluate(act);
      await settle(app, 500);
      await app.page.evaluate(() => app.dialog.close());
      await settle(app, 500);
      await app.page.evaluate(() => _alert('Later', 'Note'));
      await settle(app, timerEnds);
      assert.deepEqual(await openDialogs(app.page), [['Note', 'Later']]);
      await app.page.click('.dialog.modal-in .dialog-button');
      await settle(app, 1000);
      assert.deepEqual(await openDialogs(app.page), []);
    });
  }
  await t.test('a wait dialog whose time runs out while it waits behind another closes as it shows', async () => {
    await app.page.evaluate(() => _alert('First', 'Note'));
    await settle(app, 400);
    await app.page.evaluate(() => _preloader('Wait', 1000));
    await settle(app, 1500);
    assert.deepEqual(await openDialogs(app.page), [['Note', 'First']]);
    await app.page.click('.dialog.modal-in .dialog-button');
    await settle(app, 1000);
    assert.deepEqual(await openDialogs(app.page), []);
  });
});

test('an alert raised during a wait dialog waits for it, then stays until OK', async () => {
  await app.page.evaluate(() => show_dialog('Wait'));
  await settle(app, 2000);
  let okPressed = false;
  await app.page.exposeFunction('qetaTestOk', () => { okPressed = true; });
  const seen = await timeline(() => _alert('Read me', 'Note', () => qetaTestOk()), openDialogs, [100, 2500, 10000]);
  assert.deepEqual(seen, [[['Wait', '']], [['Note', 'Read me']], [['Note', 'Read me']]]);
  await app.page.click('.dialog.modal-in .dialog-button');
  await settle(app, 1000);
  assert.deepEqual(await openDialogs(app.page), []);
  assert.equal(okPressed, true);
});

test('an alert without a title shows none', async () => {
  await app.page.evaluate(() => _alert('Plain'));
  await settle(app, 400);
  assert.deepEqual(await openDialogs(app.page), [['', 'Plain']]);
  await app.page.click('.dialog.modal-in .dialog-button');
  await settle(app, 800);
});

test('the network-error report shows a toast and an alert and hides the overlay, error or not', async (t) => {
  for (const [name, act] of [['with an error', () => _err('HTTP 500')], ['without one', () => _err()]]) {
    await t.test(name, async () => {
      await app.page.evaluate(() => _show_loader());
      assert.equal(await app.page.evaluate(act), false);
      await settle(app, 400);
      assert.equal(await busy(app.page), false);
      assert.deepEqual(await openDialogs(app.page), [['Internet connection error!', 'Please check your internet connection then retry or contact admin']]);
      assert.equal(await app.page.evaluate(() => !!document.querySelector('.toast.modal-in')), true);
      await app.page.click('.dialog.modal-in .dialog-button');
      await settle(app, 4000);
    });
  }
});

test('the missing-content check passes present content and sends the learner home otherwise', async () => {
  assert.equal(await app.page.evaluate(() => _check_assets([])), true);
  assert.equal(await busy(app.page), true);
  await settle(app, 20100);
  assert.equal(await busy(app.page), false);

  await openTile(app, 'home-settings', 'settings-page');
  const before = await app.page.evaluate(() => document.querySelector('.page[data-name="index-page"]') !== null);
  assert.equal(before, true);
  assert.equal(await app.page.evaluate(() => _check_assets(null)), false);
  await settleOn(app, 'index-page');
  assert.equal(await app.page.evaluate(() => document.querySelector('.page-current').dataset.name), 'index-page');
  const dialogs = await openDialogs(app.page);
  assert.deepEqual(dialogs[0], ['No Content!', 'Your content did not load successfully! Please go to settings and click on UPDATE INFORMATION  ']);
  // The re-created home page is labelled and filled again, without sound or notices.
  const home = await homeScreen(app.page);
  assert.equal(home.labels['home-teacher'], 'ONLINE TUTOR');
  assert.equal(home.contacts.length, 4);
  assert.match(home.banner, /^Qeta Zudadir: /);
  assert.equal(home.noticesOpen, false);
  assert.equal(await app.page.evaluate(() => document.querySelector('.page-current #start-sound').paused), true);
  // The reset's overlay goes at the load check's 10-second limit; then the learner reads the alert.
  await waitUntilReady(app, 10500);
  assert.equal(await busy(app.page), false);
  await app.page.click('.dialog.modal-in .dialog-button');
  await settle(app, 40000);
  assert.deepEqual(await openDialogs(app.page), []);
  assert.equal(await busy(app.page), false);
});
