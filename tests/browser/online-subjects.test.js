// The subjects page and the server's subject catalogue, against a real learning server on loopback.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { storeValue } from './harness.js';
import { settle, openDialogs, openTile, waitUntilReady } from './steps.js';
import { useOnlineSite, requestsFor, pause, confirmDialog } from './online-harness.js';

const online = useOnlineSite();

/** What the catalogue popup shows: each list's items as [name text, chips]. */
function catalogueBoard(page) {
  return page.evaluate(() => {
    const board = document.querySelector('.popup-subjects.modal-in .subjects-board-container');
    if (!board) return null;
    const items = (list) => [...board.querySelectorAll(`.${list} li`)].map((li) => [
      li.firstChild.textContent.trim(),
      [...li.querySelectorAll('.topic-id')].map((chip) => [chip.textContent, chip.getAttribute('topic-id')]),
    ]);
    return { absent: items('absent-subject-container'), mine: items('user-subject-container') };
  });
}

async function loadMoreSubjects(app) {
  await app.page.click('.page-current #load-more-subjects');
  await settle(app, 800);
}

test('the learner\'s subjects, the catalogue split by them, and asking for a subject of a class', async () => {
  const app = await online.open();
  await openTile(app, 'home-subjects');
  const chips = await app.page.$$eval('.page-current .user-subject-container.chip', (els) =>
    els.map((el) => [el.getAttribute('data-subject-id'), el.textContent.trim()]));
  assert.deepEqual(chips, [['11', 'Biology'], ['12', 'Chemistry'], ['13', 'Physics']]);

  await loadMoreSubjects(app);
  const [query] = await online.server.waitForRequests('load_all_online_subjects_by_eduSystem');
  assert.deepEqual(query.query, { id: '5', system: '1' });
  await settle(app, 600);
  assert.deepEqual(await catalogueBoard(app.page), {
    absent: [
      ['Accounting', [['Form 5', '27-5'], ['Upper Sixth', '27-7']]],
      ['Music', []],
      ['Philosophy', [['Upper Sixth', '29-7']]],
    ],
    mine: [['Biology', []], ['Physics', []]],
  });

  await app.page.locator('.popup-subjects .topic-id', { hasText: 'Upper Sixth' }).first().click();
  await settle(app, 400);
  assert.deepEqual(await openDialogs(app.page), [
    ['Qeta Subjects', 'Are you sure you want to add this subject Accounting, Upper Sixth to your subject list?. '],
  ]);
  await confirmDialog(app);
  const [update] = await online.server.waitForRequests('update_user_subjects');
  assert.deepEqual(update.query, { subjects: '["11","12","13","27-7"]', system: '1', user_id: '5' });
  await settle(app, 1500);
  assert.equal(await app.page.locator('.popup-subjects.modal-in').count(), 0);

  const record = await storeValue(app.page, 'userData');
  assert.deepEqual([record.user.class_memo, record.user.system_memo, record.user.student_memo], ['1', '1', '1'], 'the learner reset ran');
  assert.equal(record.user.subjects, '["11","12","13"]', 'the local subject list is the server\'s to change');
});

test('server names holding markup show as text', async () => {
  online.server.setMode('load_all_online_subjects_by_eduSystem', 'success', {
    catalogue: [
      { subject: { id: '11', name: '<b>Biology</b>' }, topic: [] },
      { subject: { id: '40', name: '<img src=x onerror="document.title=1">Art' }, topic: [{ class_name: '<i>Form 5</i>', topic_subj: '<u>Art</u>', topic_class: '5' }] },
    ],
  });
  const app = await online.open();
  await openTile(app, 'home-subjects');
  await loadMoreSubjects(app);
  await settle(app, 600);
  assert.deepEqual(await catalogueBoard(app.page), {
    absent: [['<img src=x onerror="document.title=1">Art', [['<i>Form 5</i>', '40-5']]]],
    mine: [['<b>Biology</b>', []]],
  });
  assert.equal(await app.page.locator('.popup-subjects b, .popup-subjects img, .popup-subjects i').count(), 0);
  await app.page.click('.popup-subjects .topic-id');
  await settle(app, 400);
  assert.deepEqual(await openDialogs(app.page), [
    ['Qeta Subjects', 'Are you sure you want to add this subject <u>Art</u>, <i>Form 5</i> to your subject list?. '],
  ]);
});

test('a refused or unreadable catalogue, or being offline, opens nothing', async () => {
  const app = await online.open();
  await openTile(app, 'home-subjects');
  for (const mode of ['refuse', 'non-json']) {
    online.server.setMode('load_all_online_subjects_by_eduSystem', mode);
    const count = requestsFor(online.server, 'load_all_online_subjects_by_eduSystem').length;
    await loadMoreSubjects(app);
    await online.server.waitForRequests('load_all_online_subjects_by_eduSystem', { count: count + 1 });
    await settle(app, 600);
    assert.equal(await catalogueBoard(app.page), null, mode);
    assert.deepEqual(await openDialogs(app.page), [], mode);
    await waitUntilReady(app); // the overlay closes by its own limit
  }

  await app.page.context().setOffline(true);
  await loadMoreSubjects(app);
  await pause(300);
  assert.deepEqual(await openDialogs(app.page), [
    ['Internet connection error!', 'You are offline! Sorry, this functionality requires you to be connected to the internet.'],
  ]);
  assert.equal(requestsFor(online.server, 'load_all_online_subjects_by_eduSystem').length, 2);
  await app.page.context().setOffline(false);
});
