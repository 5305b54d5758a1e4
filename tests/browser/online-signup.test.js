// A learner signs up through the popup against the real learning server on loopback (and the
// mock, for answers a real server never gives on purpose).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { storeValue, pageIdle } from './harness.js';
import { settle, openDialogs, busy } from './steps.js';
import {
  useOnlineSite, startOnlineSite, requestsFor, openSignUpFromSettings, fillSignUp, pressSignUp, switcherNames,
  confirmDialog, signUpOnServer, GOOD_SIGNUP,
} from './online-harness.js';

const online = useOnlineSite();

/** Opens the popup the way a learner without an account meets it. */
async function openSignUp(app) {
  await app.page.evaluate(() => signup_user('new-user'));
  await settle(app, 600);
}

test('signing up makes the server\'s new learner the active learner, listed in the switcher', async () => {
  const app = await online.open();
  await openSignUpFromSettings(app);
  await fillSignUp(app, GOOD_SIGNUP);
  await pressSignUp(app);

  const [request] = await online.server.waitForRequests('add_user');
  assert.deepEqual(request.form, [
    ['gender', '2'], ['name', 'Ama Mensah'], ['email', 'ama@example.org'], ['system', '1'],
    ['number', '+388655010299'], ['school', 'Lycée de Mirevale'], ['class', '7'],
  ]);
  await settle(app, 1500);

  const [welcome] = (await openDialogs(app.page))[0] ?? [];
  assert.match(welcome, /^Welcome Ama Mensah to Upper Sixth in the General Education \(English\) Educational system/);
  assert.equal(await app.page.locator('.popup-login.modal-in').count(), 0, 'the popup closes');
  assert.equal(await app.page.inputValue('.popup-login .input-name'), '', 'the form is cleared');

  const record = await storeValue(app.page, 'userData');
  assert.match(record._key, /^[1-9][0-9]{19}$/, 'a key of 20 random digits');
  assert.equal(record.user.name, 'Ama Mensah');
  assert.deepEqual(record.user.school, [{ school_id: '40', school_name: 'Lycée de Mirevale' }], 'the school the server knows');
  assert.deepEqual(online.server.query(`SELECT name, class_id, school FROM learners WHERE learner_key = '${record._key}'`),
    [{ name: 'Ama Mensah', class_id: '7', school: '40' }]);
  const users = await storeValue(app.page, 'users');
  assert.deepEqual(users.map((entry) => String(entry._key)), ['3', '5', '7', record._key]);
  assert.ok((await switcherNames(app.page)).includes('Ama Mensah'));
  assert.equal(await app.page.textContent('.username-menu'), 'Qeta Zudadir: Ama Mensah');
});

test('the form\'s checks, in order of precedence, send nothing', async () => {
  const app = await online.open();
  await openSignUp(app);
  const sent = await pageIdle(app);
  const cases = [
    ['the class left on its placeholder', { ...GOOD_SIGNUP, class: { index: 0 } }, 'Please fill all the fields!'],
    ['ten digits and a bad e-mail: the number first', { number: '6550102990', email: 'ama@example', class: '7' },
      'This number is either invalid, existing already in our system or it is not allowed on our system'],
    ['a bad e-mail', { number: ' +388655010299 ', email: 'ama..mensah@example.org' }, 'Your E-mail is incorrect, please check it again!'],
  ];
  let filled = false;
  for (const [name, fields, message] of cases) {
    await fillSignUp(app, filled ? { ...fields, system: null, school: null } : fields);
    filled = true;
    await pressSignUp(app);
    assert.deepEqual(await openDialogs(app.page), [['Signup error!', message]], name);
    await confirmDialog(app);
  }
  assert.equal(await pageIdle(app), sent);
  assert.equal(requestsFor(online.server, 'add_user').length, 0);
});

test('each refusal shows the server\'s message, its value as text, and keeps the form', async () => {
  // Taken on the server already, by learners of other computers.
  await signUpOnServer(online.server, { email: 'ama@example.org', number: '+388655010111' });
  await signUpOnServer(online.server, { email: 'kofi@example.org', number: '+388655010299' });
  await signUpOnServer(online.server, { email: '"<i>x</i>"@example.org', number: '+388655010333' });
  const app = await online.open();
  await openSignUp(app);
  await fillSignUp(app, GOOD_SIGNUP);
  const cases = [
    ['err_email_exists', {}, 'This e-mail ama@example.org already exists, please contact the administration!'],
    ['err_number_exists', { email: 'ama.mensah@example.org' },
      'This phone number +388655010299 already exists, please contact the administration!'],
    ['markup in the value', { email: '"<i>x</i>"@example.org', number: '+388655010444' },
      'This e-mail "<i>x</i>"@example.org already exists, please contact the administration!'],
  ];
  for (const [name, fields, text] of cases) {
    await fillSignUp(app, fields);
    const before = requestsFor(online.server, 'add_user').length;
    await pressSignUp(app);
    await online.server.waitForRequests('add_user', { count: before + 1 });
    await pageIdle(app);
    await settle(app, 300);
    assert.deepEqual(await openDialogs(app.page), [['Login error!', text]], name);
    assert.equal(await app.page.locator('.dialog.modal-in .dialog-text i').count(), 0, 'no markup from the server');
    await confirmDialog(app);
  }
  assert.equal(await app.page.locator('.popup-login.modal-in').count(), 1);
  assert.equal(await app.page.inputValue('.popup-login .input-email'), '"<i>x</i>"@example.org');
  assert.equal((await storeValue(app.page, 'userData'))._key, '5', 'the active learner is unchanged');
  assert.equal(online.server.query('SELECT COUNT(*) AS n FROM learners')[0].n, 3, 'no learner was added');
});

test('a refusal naming no interface string shows an empty alert', async () => {
  const site = await online.mockSite();
  site.server.setMode('add_user', 'refuse', { message: 'no_such_string', data: 'x' });
  const app = await online.open({ site });
  await openSignUp(app);
  await fillSignUp(app, GOOD_SIGNUP);
  await pressSignUp(app);
  await site.server.waitForRequests('add_user');
  await pageIdle(app);
  await settle(app, 300);
  assert.deepEqual(await openDialogs(app.page), [['Login error!', '']]);
});

test('one request at a time: a second press while the first is unanswered sends nothing', async () => {
  const site = await online.mockSite();
  site.server.setMode('add_user', 'hang');
  const app = await online.open({ site });
  await openSignUp(app);
  await openSignUp(app); // opening the popup again arms nothing twice
  await fillSignUp(app, GOOD_SIGNUP);
  const sent = await pageIdle(app);
  await pressSignUp(app);
  await pressSignUp(app);
  await site.server.waitForRequests('add_user');
  assert.equal(await pageIdle(app, { requests: 1 }), sent + 1);
  assert.equal(requestsFor(site.server, 'add_user').length, 1);
});

test('a server that never answers fails as a network error after 30 s, and Sign Up answers again', async () => {
  const site = await online.mockSite();
  site.server.setMode('add_user', 'hang');
  const app = await online.open({ site });
  await openSignUp(app);
  await fillSignUp(app, GOOD_SIGNUP);
  await pressSignUp(app);
  await site.server.waitForRequests('add_user');
  await settle(app, 29000);
  assert.deepEqual(await openDialogs(app.page), [], 'still waiting within the bound');
  await settle(app, 1500);
  assert.deepEqual(await openDialogs(app.page), [
    ['Internet connection error!', 'Please check your internet connection then retry or contact admin'],
  ]);
  await confirmDialog(app);

  site.server.setMode('add_user', 'success');
  await pressSignUp(app);
  await site.server.waitForRequests('add_user', { count: 2 });
  await settle(app, 1500);
  const record = await storeValue(app.page, 'userData');
  assert.deepEqual([record.user.name, record._key === '5'], ['Ama Mensah', false], 'the new learner is active');
  assert.equal(await app.page.locator('.popup-login.modal-in').count(), 0, 'the popup closes');
});

test('after a sign-up nothing blocks the screen once the welcome has gone, with or without a profile list', async (t) => {
  const cases = [
    ['a profile list is stored', async () => {}],
    ['no profile list is stored', (page) => page.evaluate(() => localforage.removeItem('users'))],
  ];
  for (const [name, prepare] of cases) {
    await t.test(name, async () => {
      const app = await online.open();
      await prepare(app.page);
      await openSignUp(app);
      await fillSignUp(app, GOOD_SIGNUP);
      await pressSignUp(app);
      await online.server.waitForRequests('add_user');
      // The welcome closes about 4 s after the reply; the reset and its status check are done by then.
      await settle(app, 5000);
      assert.equal((await storeValue(app.page, 'userData')).user.class_memo, '1', 'the learner reset ran');
      assert.deepEqual(await openDialogs(app.page), []);
      assert.equal(await busy(app.page), false);
      await online.app.close();
      online.app = undefined;
      await online.server.reset();
    });
  }
});

test('a reply that is not JSON changes nothing and shows nothing', async () => {
  const site = await online.mockSite();
  site.server.setMode('add_user', 'non-json');
  const app = await online.open({ site });
  await openSignUp(app);
  await fillSignUp(app, GOOD_SIGNUP);
  await pressSignUp(app);
  await site.server.waitForRequests('add_user');
  await pageIdle(app);
  await settle(app, 1000);
  assert.deepEqual(await openDialogs(app.page), []);
  assert.equal((await storeValue(app.page, 'userData'))._key, '5');
  assert.equal(await app.page.locator('.popup-login.modal-in').count(), 1);
});

test('offline, pressing Sign Up sends nothing and shows no message', async () => {
  const app = await online.open();
  await openSignUp(app);
  await fillSignUp(app, GOOD_SIGNUP);
  await app.page.context().setOffline(true);
  const sent = await pageIdle(app);
  await pressSignUp(app);
  assert.equal(await pageIdle(app), sent);
  await settle(app, 500);
  assert.equal(requestsFor(online.server, 'add_user').length, 0);
  assert.deepEqual(await openDialogs(app.page), []);
  await app.page.context().setOffline(false);
});

test('a learner name holding markup is shown as those characters', async () => {
  const name = '<img src=x onerror="document.title=1"><b>Ama</b>';
  const app = await online.open();
  await openSignUpFromSettings(app);
  await fillSignUp(app, { ...GOOD_SIGNUP, name });
  await pressSignUp(app);
  await online.server.waitForRequests('add_user');
  await settle(app, 1500);

  const welcome = await app.page.textContent('.dialog.modal-in .dialog-title');
  assert.ok(welcome.includes(name), welcome);
  assert.equal(await app.page.textContent('.username-menu'), `Qeta Zudadir: ${name}`);
  assert.ok((await switcherNames(app.page)).includes(name));
  const injected = await app.page.evaluate(() => document.querySelectorAll('.username-menu *, #qeta-users-fab b, .dialog img').length);
  assert.equal(injected, 0);
});

test('a network failure gives the standard report and keeps the popup open', async () => {
  const closed = await startOnlineSite({ closed: true });
  try {
    const app = await online.open({ site: closed });
    await openSignUp(app);
    await fillSignUp(app, GOOD_SIGNUP);
    await pressSignUp(app);
    await settle(app, 1000);
    assert.deepEqual(await openDialogs(app.page), [
      ['Internet connection error!', 'Please check your internet connection then retry or contact admin'],
    ]);
    assert.equal(await app.page.locator('.popup-login.modal-in').count(), 1);
    assert.equal((await storeValue(app.page, 'userData'))._key, '5');
  } finally {
    await online.app?.close();
    online.app = undefined;
    await closed.close();
  }
});
