// Content helpers every page uses: pictures by name, placeholders, the presence check and the
// shared template renderer.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, newProfile, startApp } from './harness.js';
import { settle, openDialogs, dismissNotices, waitUntilQuiet } from './steps.js';

let server;
let app;
before(async () => {
  server = await startServer();
  app = await startApp(server.url, newProfile());
  await dismissNotices(app);
});
after(async () => {
  await app?.close();
  await server?.close();
});

const DATA_URL = `data:image/svg+xml;base64,${'A'.repeat(40)}`;

test('pictures resolve by name, and anything unusable gives the placeholder picture', async () => {
  const seen = await app.page.evaluate(async (dataUrl) => {
    const record = await getItem('userData');
    record.imgs = [
      { name: 'ok.svg', file: dataUrl },
      { name: 'null.jpg', file: null },
      { name: 'prefix.jpg', file: 'data:image/jpg;base64,' },
      { name: 'ok.svg', file: 'data:second' },
    ];
    await setItem('userData', record);
    const names = ['ok.svg', 'null.jpg', 'prefix.jpg', 'missing.png', '', null];
    const resolved = await Promise.all(names.map((n) => get_img(n)));
    delete record.imgs;
    await setItem('userData', record);
    resolved.push(await get_img('ok.svg'));
    return resolved;
  }, DATA_URL);
  assert.deepEqual(seen, [DATA_URL, ...Array(6).fill('img/template.jpg')]);
});

test('placeholders are filled from the active profile', async () => {
  const seen = await app.page.evaluate(async () => {
    const { user } = await getItem('userData');
    const random = Math.random;
    Math.random = () => 0;
    try {
      return {
        filled: await customiseData('_name_ paid 5 _currency_ in _city_, _country_'),
        plain: await customiseData('No placeholder here.'),
        expected: `${user.pub_name.split(',')[0]} paid 5 ${user.currency} in ${user.pub_city}, ${user.country_name}`,
      };
    } finally {
      Math.random = random;
    }
  });
  assert.equal(seen.filled, seen.expected);
  assert.equal(seen.plain, 'No placeholder here.');
});

test('the presence check passes an empty section and stops a missing one with two notices', async () => {
  assert.deepEqual(await app.page.evaluate(() => [_no_content([]), _no_content({})]), [true, true]);
  assert.equal(await app.page.evaluate(() => _no_content(undefined)), false);
  await settle(app, 300);
  const message = 'Your content did not load successfully! Please go to settings and click on UPDATE INFORMATION  ';
  assert.deepEqual(await openDialogs(app.page), [[message, '']]);
  await settle(app, 4500);
  assert.deepEqual(await openDialogs(app.page), [['No Content!', message]]);
  await app.page.click('.dialog.modal-in .dialog-button');
  await waitUntilQuiet(app);
});

test('load_DOM appends the rendered template without clearing or escaping', async () => {
  const html = await app.page.evaluate(() => {
    document.body.insertAdjacentHTML('beforeend',
      '<script type="text/template7" id="t-test">{{#each data}}<li>{{this}}</li>{{/each}}</script><ul id="p-test"><li>kept</li></ul>');
    load_DOM('#t-test', ['<b>one</b>', 'two'], '#p-test');
    return document.getElementById('p-test').innerHTML;
  });
  assert.equal(html, '<li>kept</li><li><b>one</b></li><li>two</li>');
});

test('subject details are found by name', async () => {
  const seen = await app.page.evaluate(() => {
    const subjects = [{ id: '11', name: 'Biology' }, { id: '12', name: 'Biology' }];
    return [get_subject_details('Biology', subjects)?.id, get_subject_details('History', subjects), get_subject_details('Biology', null)];
  });
  assert.deepEqual(seen, ['11', undefined, undefined]);
});
