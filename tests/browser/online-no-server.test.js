// The shipped configuration names no learning server: the online features fail softly.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { storeValue } from './harness.js';
import { settle, openDialogs } from './steps.js';
import { useOnlineSite, toastTexts, attemptAt, fillSignUp, pressSignUp, GOOD_SIGNUP } from './online-harness.js';

const online = useOnlineSite({ learningServer: false });

test('without a server: a backup shows only the online toast, a sign-up the network-error report', async () => {
  const app = await online.open();
  const attempts = [attemptAt({ date: Date.UTC(2026, 10, 2) })];
  await app.page.evaluate(async (list) => {
    await setItem('uscore_status_5', list);
    await sync_scores();
  }, attempts);
  await settle(app, 200);
  assert.deepEqual(await toastTexts(app.page), ['You are online!']);
  assert.deepEqual(await openDialogs(app.page), []);
  assert.equal((await storeValue(app.page, 'uscore_status_5')).length, 1);

  await settle(app, 3500); // the toast goes
  await app.page.evaluate(() => signup_user('new-user'));
  await settle(app, 600);
  await fillSignUp(app, GOOD_SIGNUP);
  await pressSignUp(app);
  await settle(app, 500);
  assert.deepEqual(await openDialogs(app.page), [
    ['Internet connection error!', 'Please check your internet connection then retry or contact admin'],
  ]);
  assert.equal((await storeValue(app.page, 'userData'))._key, '5');
});
