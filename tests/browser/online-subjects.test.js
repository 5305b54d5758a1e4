// The subjects page and the server's subject catalogue, against the real learning server on
// loopback (and the mock, for refused and unreadable catalogues).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { storeValue, pageIdle } from './harness.js';
import { settle, openDialogs, openTile, waitUntilReady } from './steps.js';
import { useOnlineSite, requestsFor, confirmDialog, signUpOnServer, becomeLearner } from './online-harness.js';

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

/** A learner of the server, active with the Form 5 content (subjects 11, 12 and 13); its key. */
async function serverLearner(app) {
  const profile = await signUpOnServer(online.server, { class: '5' });
  await becomeLearner(app, profile);
  return profile._key;
}

const ART = '<img src=x onerror="document.title=1">Art';

async function loadMoreSubjects(app) {
  await app.page.click('.page-current #load-more-subjects');
  await settle(app, 800);
}

test('the learner\'s subjects, the catalogue split by them, and asking for a subject of a class', async () => {
  const app = await online.open();
  const key = await serverLearner(app);
  await openTile(app, 'home-subjects');
  const chips = await app.page.$$eval('.page-current .user-subject-container.chip', (els) =>
    els.map((el) => [el.getAttribute('data-subject-id'), el.textContent.trim()]));
  assert.deepEqual(chips, [['11', 'Biology'], ['12', 'Chemistry'], ['13', 'Physics']]);

  await loadMoreSubjects(app);
  const [query] = await online.server.waitForRequests('load_all_online_subjects_by_eduSystem');
  assert.deepEqual(query.query, { id: key, system: '1' });
  await settle(app, 600);
  assert.deepEqual(await catalogueBoard(app.page), {
    absent: [
      ['Accounting', [['Form 5', '27-5'], ['Upper Sixth', '27-7']]],
      ['Music', []],
      [ART, [['Form 5', '40-5']]],
    ],
    mine: [['Biology', []], ['Chemistry', []], ['Physics', []]],
  });
  assert.equal(await app.page.locator('.popup-subjects b, .popup-subjects img, .popup-subjects i').count(), 0,
    'server names are text');

  await app.page.locator('.popup-subjects .topic-id', { hasText: 'Upper Sixth' }).first().click();
  await settle(app, 400);
  assert.deepEqual(await openDialogs(app.page), [
    ['Qeta Subjects', 'Are you sure you want to add this subject Accounting, Upper Sixth to your subject list?. '],
  ]);
  await confirmDialog(app);
  const [update] = await online.server.waitForRequests('update_user_subjects');
  assert.deepEqual(update.query, { subjects: '["11","12","13","27-7"]', system: '1', user_id: key });
  await settle(app, 1500);
  assert.equal(await app.page.locator('.popup-subjects.modal-in').count(), 0);

  const record = await storeValue(app.page, 'userData');
  assert.deepEqual([record.user.class_memo, record.user.system_memo, record.user.student_memo], ['1', '1', '1'], 'the learner reset ran');
  assert.equal(record.user.subjects, '["11","12","13"]', 'the local subject list is the server\'s to change');
  assert.deepEqual(online.server.query(`SELECT subjects FROM learners WHERE learner_key = '${key}'`),
    [{ subjects: '["11","12","13","27-7"]' }]);
});

test('a class chip of a server name holding markup asks about those characters', async () => {
  const app = await online.open();
  await serverLearner(app);
  await openTile(app, 'home-subjects');
  await loadMoreSubjects(app);
  await online.server.waitForRequests('load_all_online_subjects_by_eduSystem');
  await settle(app, 600);
  await app.page.click('.popup-subjects [topic-id="40-5"]');
  await settle(app, 400);
  assert.deepEqual(await openDialogs(app.page), [
    ['Qeta Subjects', 'Are you sure you want to add this subject <u>Art</u>, Form 5 to your subject list?. '],
  ]);
  assert.equal(await app.page.evaluate(() => document.title === '1'), false);
});

test('a refused or unreadable catalogue, or being offline, opens nothing', async () => {
  const site = await online.mockSite();
  const app = await online.open({ site });
  await openTile(app, 'home-subjects');
  for (const mode of ['refuse', 'non-json']) {
    site.server.setMode('load_all_online_subjects_by_eduSystem', mode);
    const count = requestsFor(site.server, 'load_all_online_subjects_by_eduSystem').length;
    await loadMoreSubjects(app);
    await site.server.waitForRequests('load_all_online_subjects_by_eduSystem', { count: count + 1 });
    await pageIdle(app);
    await settle(app, 600);
    assert.equal(await catalogueBoard(app.page), null, mode);
    assert.deepEqual(await openDialogs(app.page), [], mode);
    await waitUntilReady(app); // the overlay closes by its own limit
  }

  await app.page.context().setOffline(true);
  const sent = await pageIdle(app);
  await loadMoreSubjects(app);
  assert.equal(await pageIdle(app), sent);
  assert.deepEqual(await openDialogs(app.page), [
    ['Internet connection error!', 'You are offline! Sorry, this functionality requires you to be connected to the internet.'],
  ]);
  assert.equal(requestsFor(site.server, 'load_all_online_subjects_by_eduSystem').length, 2);
  await app.page.context().setOffline(false);
});
