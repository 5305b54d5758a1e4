// The tutors page and subscribing to a tutor, against the real learning server on loopback.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { storeValue, pageIdle } from './harness.js';
import { settle, settleOn, openDialogs, openTile, waitUntilReady, busy } from './steps.js';
import { useOnlineSite, requestsFor, confirmDialog, signUpOnServer, becomeLearner } from './online-harness.js';

// Biology (11): Ngozi free, Kofi already teaching learner 5. Physics (13): the learner is
// subscribed to Tunde. Music is not one of the learner's subjects.
const TUTORS = {
  Biology: [
    { id: '31', username: 'Ngozi', teachers_students: null },
    { id: '32', username: '<i>Kofi</i>', teachers_students: '["2","5"]' },
  ],
  Physics: [
    { id: '33', username: 'Tunde', teachers_students: null },
    { id: '34', username: 'Zara', teachers_students: '[]' },
  ],
  Music: [{ id: '40', username: 'Lena', teachers_students: null }],
};

const online = useOnlineSite();

/**
 * The f5 learner (or, with `serverLearner`, a learner of the server with the f5 content) with a
 * tutors section and a Physics subscription, then the tutors page.
 */
async function openTutorsPage({ serverLearner = false } = {}) {
  const app = await online.open();
  if (serverLearner) await becomeLearner(app, await signUpOnServer(online.server, { class: '5', name: 'Ama' }));
  const record = await storeValue(app.page, 'userData');
  await app.page.evaluate((value) => setItem('userData', value), {
    ...record,
    user: { ...record.user, subscribed: JSON.stringify([{ subject: '13', teacher: '33' }]) },
    assets_temp: { ...record.assets_temp, teachers: TUTORS },
  });
  await openTile(app, 'home-teacher');
  await waitUntilReady(app);
  return app;
}

/** The badges as [subject, title text, colour]. */
function badges(page) {
  return page.$$eval('.page-current .qeta-badge', (els) => els.map((el) => [
    el.closest('.qeta-badge-parent').getAttribute('data-key'),
    el.textContent.trim(),
    el.querySelector('.badge').classList.contains('color-green') ? 'green' : 'grey',
  ]));
}

/** Opens a subject's fold and clicks a tutor's badge. */
async function clickTutor(app, subject, tutorId) {
  const item = app.page.locator('.page-current .accordion-item', { has: app.page.locator('.subject', { hasText: subject }) });
  if (!(await item.evaluate((el) => el.classList.contains('accordion-item-opened')))) {
    await item.locator('.item-link').click();
    await settle(app, 600);
  }
  await item.locator(`.qeta-badge[data-id="${tutorId}"]`).click();
  await settle(app, 400);
}

test('the tutors of each subject, the learner\'s own tutor in green, names as text', async () => {
  const app = await openTutorsPage();
  assert.equal(await app.page.textContent('.page-current .module-name'), 'ONLINE TUTORS');
  assert.deepEqual(await badges(app.page), [
    ['Biology', 'Tr. Ngozi', 'grey'],
    ['Biology', 'Tr. <i>Kofi</i>', 'grey'],
    ['Physics', 'Tr. Tunde', 'green'],
    ['Physics', 'Tr. Zara', 'grey'],
    ['Music', 'Tr. Lena', 'grey'],
  ]);
  assert.equal(await app.page.locator('.page-current .qeta-badge i').count(), 0);
});

test('subscribing to a tutor: confirmation, the request, then the learner reset', async () => {
  const app = await openTutorsPage({ serverLearner: true });
  const key = (await storeValue(app.page, 'userData'))._key;
  await clickTutor(app, 'Biology', '31');
  const [dialog] = await openDialogs(app.page);
  assert.deepEqual(dialog, [
    'Good morning, Ama !',
    'You will be tutored by Tr. Ngozi. You will not be able to change tutors till the end of the school year.If you will prefer another tutor, please kindly ask them to contact us.',
  ]);
  await confirmDialog(app);
  const [request] = await online.server.waitForRequests('teacher_subscription');
  assert.deepEqual(request.segments, [key, '31']);
  assert.equal(request.method, 'GET');
  await settle(app, 1000);
  const record = await storeValue(app.page, 'userData');
  assert.equal(record.user.class_memo, '1', 'the learner reset ran');
  assert.deepEqual(online.server.query(`SELECT subject_id, tutor_id FROM subscriptions WHERE learner_key = '${key}'`),
    [{ subject_id: '11', tutor_id: '31' }]);
  // The progress dialog closes 3 s after the reply; the reset's dialog and overlay with its work.
  await settle(app, 2500);
  assert.deepEqual(await openDialogs(app.page), []);
  assert.equal(await busy(app.page), false);
});

test('already subscribed: a tutor who teaches the learner, or any tutor of a subscribed subject', async () => {
  const app = await openTutorsPage();
  const sent = await pageIdle(app);
  for (const [subject, id] of [['Biology', '32'], ['Physics', '33'], ['Physics', '34']]) {
    await clickTutor(app, subject, id);
    assert.deepEqual(await openDialogs(app.page), [['You are already subscribed to this subject.', '']], `${subject} ${id}`);
    await settle(app, 4500); // the dialog closes by itself
    assert.deepEqual(await openDialogs(app.page), []);
  }
  await clickTutor(app, 'Music', '40');
  assert.deepEqual(await openDialogs(app.page), [], 'a subject the learner does not follow: nothing');
  assert.equal(await pageIdle(app), sent);
  assert.equal(requestsFor(online.server, 'teacher_subscription').length, 0);
});

test('offline on a badge: the offline alert and no request', async () => {
  const app = await openTutorsPage();
  await app.page.context().setOffline(true);
  const sent = await pageIdle(app);
  await clickTutor(app, 'Biology', '31');
  assert.deepEqual(await openDialogs(app.page), [
    ['Internet connection error!', 'You are offline! Sorry, this functionality requires you to be connected to the internet.'],
  ]);
  assert.equal(await pageIdle(app), sent);
  assert.equal(requestsFor(online.server, 'teacher_subscription').length, 0);
  await app.page.context().setOffline(false);
});

test('offline on entering the page: the offline alert, whose OK leaves the page', async () => {
  const app = await online.open();
  await app.page.context().setOffline(true);
  await openTile(app, 'home-teacher');
  assert.deepEqual(await openDialogs(app.page), [
    ['Internet connection error!', 'You are offline! Sorry, this functionality requires you to be connected to the internet.'],
  ]);
  // The OK takes the router back; the slide runs on the real clock.
  await confirmDialog(app);
  await settleOn(app, 'index-page');
  assert.equal(await app.page.getAttribute('.page-current', 'data-name'), 'index-page');
  await app.page.context().setOffline(false);
});
