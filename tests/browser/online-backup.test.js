// Score backups against the real learning server on loopback (and the mock, for refusals and
// unreadable replies): what each backup carries, what each reply leads to, and that no reply ever
// loses a stored attempt.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { storeValue, pageIdle, waitForStartup } from './harness.js';
import { settle } from './steps.js';
import { useOnlineSite, requestsFor, toastTexts, attemptAt, signUpOnServer, becomeLearner } from './online-harness.js';
import { encodeParams } from '../../web/lib/wire-format.js';

const DAY = 86400000;
const T0 = Date.UTC(2026, 10, 2, 8, 0, 0);
const SCHOOL = [{ school_id: '40', school_name: 'Lycée de Mirevale' }];

const online = useOnlineSite();

/** Stores values through the page's own store. */
function seed(entries) {
  return online.app.page.evaluate(async (pairs) => {
    for (const [key, value] of pairs) await setItem(key, value);
  }, Object.entries(entries));
}

/** Starts a backup the way the score writers do: not awaited. */
function startBackup(call, category = null) {
  return online.app.page.evaluate(([name, arg]) => {
    globalThis[name](arg);
  }, [call, category]);
}

/** The f5 learner record with a school list (the class profiles carry none). */
async function giveLearnerASchool() {
  const record = await storeValue(online.app.page, 'userData');
  await seed({ userData: { ...record, user: { ...record.user, school: SCHOOL } } });
}

const pairs = (request) => Object.fromEntries(request.form);

/** A learner of the server, active in the page with the Form 5 content; its key. */
async function serverLearner() {
  const profile = await signUpOnServer(online.server, { school: 'Lycée de Mirevale', class: '5' });
  await becomeLearner(online.app, profile);
  return profile._key;
}

/** Stores attempts on the server from another computer of the learner. */
async function backUpElsewhere(key, operation, list) {
  const member = operation === 'Misc/backup_udata' ? 'quiz' : 'new_data';
  const reply = await online.server.post(operation, encodeParams({ _key: key, [member]: list }));
  assert.ok(['updated', 'self_update'].includes(reply.status), JSON.stringify(reply));
}

test('the first attempt sends one general backup carrying it, with career= and quiz_count=', async () => {
  const app = await online.open();
  const key = await serverLearner();
  const sent = await pageIdle(app);
  await startBackup('sync_scores');
  assert.equal(await pageIdle(app), sent, 'no attempts, no backup');

  await seed({ [`uscore_status_${key}`]: [attemptAt({ date: T0 })] });
  await startBackup('sync_scores');
  const [request] = await online.server.waitForRequests('backup_udata');
  const form = pairs(request);
  assert.equal(request.method, 'POST');
  assert.equal(form._key, key);
  assert.equal(form['user[name]'], 'Ama Mensah');
  assert.deepEqual([form['stats[0][subj]'], form['stats[0][mark]'], form['stats[0][frequency]']], ['Biology', '50', '1']);
  assert.equal(form.career, '');
  assert.equal(form.quiz_count, '');
  assert.equal(form['quiz[0][_date]'], String(T0));
  assert.equal(form['quiz[0][report][percentage]'], '50.00');
  assert.equal(form['quiz[0][report][wrong][0][u_ans]'], 'b');
  assert.ok(!request.form.some(([name]) => name === 'quiz[0][report][date]'), 'the marking date is not sent');
  assert.deepEqual(request.form.map(([name]) => name.split('[')[0]).filter((n, i, all) => all.indexOf(n) === i),
    ['_key', 'user', 'stats', 'career', 'quiz', 'quiz_count']);

  assert.equal(await pageIdle(app), sent + 1, 'one backup, sent once');
  await settle(app, 200);
  assert.ok((await toastTexts(app.page)).includes('Your data has been synchronised!'));
  assert.equal(requestsFor(online.server, 'backup_udata').length, 1);
  assert.deepEqual(online.server.query(`SELECT marked_at, subject, percentage FROM attempts WHERE learner_key = '${key}'`),
    [{ marked_at: T0, subject: 'Biology', percentage: '50.00' }]);
  assert.deepEqual(online.server.query(`SELECT career, quiz_count FROM learner_backups WHERE learner_key = '${key}'`),
    [{ career: null, quiz_count: null }]);
});

/** A score list without the marking dates, which never travel. */
const comparable = (list) => list.map(({ report: { date, ...report }, ...attempt }) => ({ ...attempt, report }));

test('self_update: the server\'s attempts the list lacks are added in date order, none lost', async () => {
  const app = await online.open();
  const key = await serverLearner();
  const local = [attemptAt({ date: T0 }), attemptAt({ date: T0 + 2 * DAY, subject: 'Physics', percentage: '75.00' })];
  const elsewhere = attemptAt({ date: T0 + DAY, subject: 'Chemistry', topic: 'Atoms', percentage: '100.00' });
  await backUpElsewhere(key, 'Misc/backup_udata', [local[0], elsewhere]);
  await seed({ [`uscore_status_${key}`]: local });
  await startBackup('sync_scores');
  await online.server.waitForRequests('backup_udata');
  await pageIdle(app);
  const stored = await storeValue(app.page, `uscore_status_${key}`);
  assert.deepEqual(comparable(stored), comparable([local[0], elsewhere, local[1]]));
  assert.ok(stored.every((attempt) => attempt.report.date instanceof Date), 'dates stay dates');
  await settle(app, 200);
  assert.ok((await toastTexts(app.page)).includes('Your data has been synchronised!'));
  assert.equal(online.server.query(`SELECT COUNT(*) AS n FROM attempts WHERE learner_key = '${key}'`)[0].n, 3);
});

test('general backup replies a real server never gives: refusal, unreadable, malformed copies change nothing', async () => {
  const local = [attemptAt({ date: T0 }), attemptAt({ date: T0 + 2 * DAY, subject: 'Physics', percentage: '75.00' })];
  const cases = [
    ['refused', 'refuse', {}, 'Update error', local],
    ['not JSON', 'non-json', {}, null, local],
    ['self_update with a malformed copy', 'self_update', { db: [{ subject: 'Biology' }] }, 'Your data has been synchronised!', local],
    ['self_update with a copy that is no list', 'self_update', { db: 'oops' }, 'Your data has been synchronised!', local],
  ];
  const site = await online.mockSite();
  const app = await online.open({ site });
  for (const [name, mode, options, toast, expected] of cases) {
    site.server.setMode('backup_udata', mode, options);
    await seed({ uscore_status_5: local });
    await settle(app, 4000); // earlier toasts go
    const count = requestsFor(site.server, 'backup_udata').length;
    await startBackup('sync_scores');
    await site.server.waitForRequests('backup_udata', { count: count + 1 });
    await pageIdle(app);
    await settle(app, 200);
    const replyToasts = (await toastTexts(app.page)).filter((text) => text !== 'You are online!');
    assert.deepEqual(replyToasts, toast ? [toast] : [], name);
    const stored = await storeValue(app.page, 'uscore_status_5');
    assert.deepEqual(comparable(stored), comparable(expected), name);
    assert.ok(stored.every((attempt) => attempt.report.date instanceof Date), `${name}: dates stay dates`);
  }
});

test('mock backups carry the category\'s list with class, exam, percentage and subject id', async () => {
  const app = await online.open();
  const key = await serverLearner();
  const exam = attemptAt({ date: T0, topic: 'Mock June 2026' });
  await seed({ [`u_school_mock_${key}`]: [exam], [`u_country_mock_${key}`]: [exam], [`u_teacher_mock_${key}`]: [{ ...exam, tutor_id: '31' }] });
  const cases = [
    ['school-mock', 'backup_school_mock', { school: '40', teacher: '' }],
    ['country-mock', 'backup_country_mock', { school: '', teacher: '' }],
    ['teacher-mock', 'backup_teacher_mock', { school: '', teacher: '1' }],
  ];
  for (const [category, operation, expected] of cases) {
    await startBackup('sync_mock_scores', category);
    const [request] = await online.server.waitForRequests(operation);
    const form = pairs(request);
    assert.deepEqual(request.form.map(([name]) => name.split('[')[0]).filter((n, i, all) => all.indexOf(n) === i),
      ['_key', 'school', 'teacher', 'system', 'new_data'], category);
    assert.deepEqual({ school: form.school, teacher: form.teacher }, expected, category);
    assert.equal(form.system, '1');
    assert.equal(form['new_data[0][topic]'], 'Mock June 2026');
    assert.equal(form['new_data[0][class]'], '5');
    assert.equal(form['new_data[0][category]'], 'Mock June 2026');
    assert.equal(form['new_data[0][percentage]'], '50.00');
    assert.equal(form['new_data[0][subject_id]'], '11');
    await settle(app, 200);
    assert.ok((await toastTexts(app.page)).some((text) => text.includes('CONGRATULATIONS!!!')), category);
    await settle(app, 4000);
  }
  assert.deepEqual(online.server.query(`SELECT list_name FROM attempts WHERE learner_key = '${key}' ORDER BY list_name`)
    .map((row) => row.list_name), ['country-mock', 'school-mock', 'teacher-mock']);
});

test('"taken": an exam already stored from another computer says so and changes nothing', async () => {
  const app = await online.open();
  const key = await serverLearner();
  const exam = { ...attemptAt({ date: T0 - DAY, topic: 'Mock June 2026' }), class: '5', category: 'Mock June 2026', percentage: '50.00', subject_id: '11' };
  await backUpElsewhere(key, 'Misc/backup_school_mock', [exam]);
  const list = [attemptAt({ date: T0, topic: 'Mock June 2026' })];
  await seed({ [`u_school_mock_${key}`]: list });
  await startBackup('sync_mock_scores', 'school-mock');
  await online.server.waitForRequests('backup_school_mock');
  await pageIdle(app);
  await settle(app, 200);
  assert.deepEqual((await toastTexts(app.page)).filter((text) => text !== 'You are online!'), ['You have already taken this exam before!']);
  const stored = await storeValue(app.page, `u_school_mock_${key}`);
  assert.deepEqual(stored.map((a) => [a._date, a.topic]), [[T0, 'Mock June 2026']]);
  assert.deepEqual(online.server.query(`SELECT marked_at FROM attempts WHERE learner_key = '${key}'`), [{ marked_at: T0 - DAY }],
    'the first result stands');
});

test('a school mock backup is not sent for a learner without a school', async () => {
  const app = await online.open();
  await seed({ u_school_mock_5: [attemptAt({ date: T0, topic: 'Mock June 2026' })] });
  const sent = await pageIdle(app);
  await startBackup('sync_mock_scores', 'school-mock');
  assert.equal(await pageIdle(app), sent);
  assert.equal(requestsFor(online.server, 'backup_school_mock').length, 0);
});

test('a second attempt at the same school mock sends no mock backup', async () => {
  const app = await online.open();
  await giveLearnerASchool();
  const record = await storeValue(app.page, 'userData');
  const first = attemptAt({ date: T0, topic: 'Mock June 2026' });
  const second = attemptAt({ date: T0 + DAY, topic: 'Mock June 2026', percentage: '100.00' });
  await app.page.evaluate(([user, attempt]) => _u_mock_status('5', user, attempt, 'school-mock'), [record.user, first]);
  await online.server.waitForRequests('backup_school_mock');
  const sent = await pageIdle(app);
  await app.page.evaluate(([user, attempt]) => _u_mock_status('5', user, attempt, 'school-mock'), [record.user, second]);
  assert.equal(await pageIdle(app), sent);
  assert.equal(requestsFor(online.server, 'backup_school_mock').length, 1);
  assert.equal((await storeValue(app.page, 'u_school_mock_5')).length, 1);
});

test('offline, no backup is sent and no message shown', async () => {
  const app = await online.open();
  await giveLearnerASchool();
  await seed({ uscore_status_5: [attemptAt({ date: T0 })], u_school_mock_5: [attemptAt({ date: T0, topic: 'Mock June 2026' })] });
  await app.page.context().setOffline(true);
  const sent = await pageIdle(app);
  await startBackup('sync_scores');
  await startBackup('sync_mock_scores', 'school-mock');
  assert.equal(await pageIdle(app), sent);
  await settle(app, 500);
  assert.equal(online.server.received.length, 0);
  assert.deepEqual(await toastTexts(app.page), []);
  await app.page.context().setOffline(false);
});

test('a subject from a self_update reply is shown as text in the home introduction, never run', async () => {
  const hostile = '<img src=x onerror=document.body.dataset.ran=1>';
  const local = attemptAt({ date: T0 });
  const fromServer = attemptAt({ date: T0 + DAY, subject: hostile, percentage: '100.00' });
  const app = await online.open();
  const key = await serverLearner();
  await backUpElsewhere(key, 'Misc/backup_udata', [fromServer]);
  await seed({ [`uscore_status_${key}`]: [local] });
  await startBackup('sync_scores');
  await online.server.waitForRequests('backup_udata');
  await pageIdle(app);
  assert.equal((await storeValue(app.page, `uscore_status_${key}`)).length, 2, 'the server\'s attempt is merged into the score list');

  // Every element the page makes from here on is recorded: markup parsed anywhere shows up.
  await app.page.addInitScript(() => {
    globalThis.qetaMadeImages = [];
    new MutationObserver((records) => {
      for (const record of records) {
        for (const node of record.addedNodes) {
          if (node.nodeType !== 1) continue;
          for (const img of [node, ...node.querySelectorAll('*')]) {
            if (img.hasAttribute('onerror')) globalThis.qetaMadeImages.push(img.outerHTML);
          }
        }
      }
    }).observe(document, { childList: true, subtree: true });
  });
  await app.page.reload();
  await waitForStartup(app.page);
  const typing = () => app.page.evaluate(() => {
    const node = document.querySelector('#type-writer');
    return { text: node.textContent, busy: node.classList.contains('typing') };
  });
  // The typing animation runs on the page's clock: let it run until the whole line is out.
  for (let waited = 0; ; waited += 1000) {
    const { text, busy } = await typing();
    if (!busy && text.includes('not very good in')) break;
    assert.ok(waited < 60000, `the introduction was never typed out: "${text}"`);
    await settle(app, 1000);
  }
  const typed = async () => (await typing()).text;
  assert.match(await typed(), /better student in <img src=x onerror=document\.body\.dataset\.ran=1> and not very good in Biology/);
  const seen = await app.page.evaluate(() => ({ made: globalThis.qetaMadeImages, ran: document.body.dataset.ran ?? null }));
  assert.deepEqual(seen, { made: [], ran: null });
});
