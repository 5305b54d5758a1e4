// The settings page: the current learner card and the learner switcher.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, newProfile, startApp, storeValue } from './harness.js';
import { settle, openDialogs, dismissNotices, openTile, goBack, switchLearner, openSwitcher, contentProfiles, homeScreen, waitUntilReady } from './steps.js';

let server;
before(async () => { server = await startServer(); });
after(() => server?.close());

test('the settings page shows the active learner and a switcher with every learner and an add entry', async () => {
  const app = await startApp(server.url, newProfile());
  try {
    const students = await contentProfiles(app.page);
    await dismissNotices(app);
    await openTile(app, 'home-settings', 'settings-page');
    const page = await app.page.evaluate(() => ({
      title: document.querySelector('.settings-page .module-name').textContent,
      headings: [document.querySelector('.current-user').textContent, document.querySelector('.resources').textContent],
      entries: [...document.querySelectorAll('#qeta-users-fab .qeta-contact-icons')].map((a) =>
        [a.querySelector('.fab-label')?.textContent ?? null, a.querySelector('i').id, a.querySelector('i').textContent]),
      card: document.querySelector('#user-account').innerText.replace(/\s+/g, ' ').trim(),
      call: document.querySelector('#user-account a.link.external').getAttribute('href'),
    }));
    assert.equal(page.title, 'SETTINGS');
    assert.deepEqual(page.headings, ['Current User', 'Management of Services']);
    assert.deepEqual(page.entries, [
      [students.f3.user.name, '3', 'person'], [students.f5.user.name, '5', 'person'], [students.f7.user.name, '7', 'person'],
      [null, '0', 'add'],
    ]);
    const u = students.f5.user;
    assert.equal(page.card, `person User details: Name: ${u.name} Gender: ${u.gender_public} Class: ${u.class_public} `
      + `Educational System: ${u.system_public} Focal point: ${u.contact}`);
    assert.equal(page.call, `tel:${u.zip}${u.contact}`);
  } finally {
    await app.close();
  }
});

test('after opening settings twice, a tap on an icon asks once and switches; switching back keeps the pictures', async () => {
  const app = await startApp(server.url, newProfile());
  try {
    const students = await contentProfiles(app.page);
    await dismissNotices(app);
    await openTile(app, 'home-settings', 'settings-page');
    await goBack(app);
    await openTile(app, 'home-settings', 'settings-page');
    await openSwitcher(app);
    await app.page.click('#qeta-users-fab i[id="7"]');
    await settle(app, 400);
    assert.equal((await openDialogs(app.page)).length, 1);
    assert.deepEqual((await openDialogs(app.page))[0], ['Qeta Zudadir Users',
      'You are about to switch users, we will make this fast and easy for you.']);
    await app.page.click('.dialog.modal-in .dialog-button:last-child');
    await settle(app, 1500);
    assert.equal((await storeValue(app.page, 'userData'))._key, '7');
    assert.match(await app.page.textContent('#user-account'), new RegExp(students.f7.user.class_public));

    await switchLearner(app, students.f5.user.name);
    const record = await storeValue(app.page, 'userData');
    assert.equal(record._key, '5');
    assert.deepEqual(record.imgs, students.f5.imgs, 'the refreshed entry kept its pictures');
  } finally {
    await app.close();
  }
});

test('cancelling changes nothing; the add entry opens the sign-up popup', async () => {
  const app = await startApp(server.url, newProfile());
  try {
    await dismissNotices(app);
    await openTile(app, 'home-settings', 'settings-page');
    await openSwitcher(app);
    await app.page.click('#qeta-users-fab i[id="3"]');
    await settle(app, 400);
    await app.page.click('.dialog.modal-in .dialog-button:first-child');
    await settle(app, 1500);
    await waitUntilReady(app);
    assert.equal((await storeValue(app.page, 'userData'))._key, '5');

    await openSwitcher(app);
    await app.page.click('#qeta-users-fab i[id="0"]');
    await settle(app, 400);
    await app.page.click('.dialog.modal-in .dialog-button:last-child');
    await settle(app, 1500);
    assert.equal(await app.page.evaluate(() => !!document.querySelector('.popup-login.modal-in')), true);
    assert.equal((await storeValue(app.page, 'userData'))._key, '5');
  } finally {
    await app.close();
  }
});

test('the introduction names the chosen student and types the score summary at the next start', async () => {
  const profile = newProfile();
  const first = await startApp(server.url, profile);
  try {
    await first.page.evaluate(async () => {
      await setItem('psuedo_user', { id: 1, name: 'Ada', class: '5' });
      for (const [subject, percentage] of [['Biology', '40'], ['Physics', '80'], ['Biology', '60']]) {
        await load_param('uscore_status_5', { subject, report: { percentage } });
      }
    });
    await settle(first, 1000);
  } finally {
    await first.close();
  }
  const second = await startApp(server.url, profile);
  try {
    await settle(second, 30000);
    const home = await homeScreen(second.page);
    assert.equal(home.introName, 'Ada');
    assert.equal(home.introText, 'Congratulations! You have done 3 exercises so far. You seem to be a better student in Physics and not very good in Biology.');
  } finally {
    await second.close();
  }
});

test('the typing animation types one span per character and drops its class shortly after', async () => {
  const app = await startApp(server.url, newProfile());
  try {
    await app.page.evaluate(() => {
      Math.random = () => 0.5;
      const node = document.createElement('div');
      node.id = 'typing-test';
      node.textContent = 'a\nb';
      document.body.appendChild(node);
      animateTextTyping(node);
    });
    const read = () => app.page.evaluate(() => {
      const node = document.getElementById('typing-test');
      return [node.innerHTML, node.classList.contains('typing')];
    });
    const seen = [await read()];
    for (const step of [70, 70, 94, 2]) {
      await app.advance(step);
      seen.push(await read());
    }
    assert.deepEqual(seen, [
      ['<span>a</span>', true],
      ['<span>a</span><span><br></span>', true],
      ['<span>a</span><span><br></span><span>b</span>', true],
      ['<span>a</span><span><br></span><span>b</span>', true],
      ['<span>a</span><span><br></span><span>b</span>', false],
    ]);
  } finally {
    await app.close();
  }
});
