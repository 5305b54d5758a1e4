// The loopback learning server the online tests talk to: its replies in each mode, CORS, and what
// it records.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import net from 'node:net';
import { startLearningServer, DEFAULT_CATALOGUE } from '../support/learning-server.mjs';
import {
  generalBackupRequest,
  mockBackupRequest,
  signupRequest,
  subjectCatalogueRequest,
  subjectUpdateRequest,
  tutorSubscriptionRequest,
} from '../../web/lib/server-operations.js';
import { parseReply } from '../../web/lib/server-reply.js';

/** Sends a planned request the way the page does, with the page's origin. */
async function send(plan) {
  const response = await fetch(plan.url, {
    method: plan.method,
    headers: { ...plan.headers, Origin: 'qeta://app' },
    body: plan.body,
  });
  return { response, text: await response.text() };
}

const SIGNUP = { gender: '2', name: 'Ama', email: 'ama@example.org', system: '1', number: '+388655010203', school: 'Lycée', class: '5' };

/** Every operation's request, built by the front end's own catalogue against `base`. */
const requests = (base) => ({
  backup_udata: generalBackupRequest(base, { _key: '5', career: null, quiz: [{ _date: 1, subject: 'Biology' }] }),
  backup_school_mock: mockBackupRequest(base, 'school-mock', { _key: '5', school: '77' }),
  backup_country_mock: mockBackupRequest(base, 'country-mock', { _key: '5' }),
  backup_teacher_mock: mockBackupRequest(base, 'teacher-mock', { _key: '5', teacher: 1 }),
  add_user: signupRequest(base, SIGNUP),
  load_all_online_subjects_by_eduSystem: subjectCatalogueRequest(base, { key: '5', system: '1' }),
  update_user_subjects: subjectUpdateRequest(base, { subjects: ['11', '27-5'], system: '1', user_id: '5' }),
  teacher_subscription: tutorSubscriptionRequest(base, '5', '31'),
});

test('starts on an ephemeral loopback port and records what it receives', async (t) => {
  const server = await startLearningServer();
  t.after(() => server.close());
  assert.ok(server.port > 0);
  assert.equal(server.url, `http://127.0.0.1:${server.port}/DESKTOP/SERVER/api_v3/`);

  await send(requests(server.url).backup_udata);
  await send(requests(server.url).update_user_subjects);
  await send(tutorSubscriptionRequest(server.url, '5', 'a/b'));
  const [backup, update, tutor] = server.received;
  assert.equal(backup.operation, 'backup_udata');
  assert.equal(backup.method, 'POST');
  assert.equal(backup.path, '/DESKTOP/SERVER/api_v3/Misc/backup_udata');
  assert.equal(backup.body, '_key=5&career=&quiz[0][_date]=1&quiz[0][subject]=Biology');
  assert.deepEqual(backup.form, [['_key', '5'], ['career', ''], ['quiz[0][_date]', '1'], ['quiz[0][subject]', 'Biology']]);
  assert.match(backup.headers['content-type'], /^application\/x-www-form-urlencoded/);
  assert.equal(backup.headers.origin, 'qeta://app');
  assert.deepEqual(update.query, { subjects: '["11","27-5"]', system: '1', user_id: '5' });
  assert.equal(update.method, 'GET');
  assert.deepEqual(tutor.segments, ['5', 'a/b'], 'an encoded id stays one segment');
});

test('success: every operation answers with its envelope', async (t) => {
  const server = await startLearningServer();
  t.after(() => server.close());
  const expected = {
    backup_udata: { status: 'updated' },
    backup_school_mock: { status: 'updated', message: 'success' },
    backup_country_mock: { status: 'updated', message: 'success' },
    backup_teacher_mock: { status: 'updated', message: 'success' },
    update_user_subjects: { status: 'success' },
    teacher_subscription: { status: 'success' },
    load_all_online_subjects_by_eduSystem: { status: 'success', tools: DEFAULT_CATALOGUE },
  };
  const all = requests(server.url);
  for (const [operation, reply] of Object.entries(expected)) {
    const { response, text } = await send(all[operation]);
    assert.equal(response.status, 200, operation);
    assert.match(response.headers.get('content-type'), /^application\/json/, operation);
    assert.deepEqual(JSON.parse(text), reply, operation);
    assert.equal(server.received.at(-1).operation, operation);
  }
});

test('success: sign-up returns a new learner profile made from the form, a new key each time', async (t) => {
  const server = await startLearningServer({ firstKey: 700 });
  t.after(() => server.close());
  const first = JSON.parse((await send(signupRequest(server.url, SIGNUP))).text);
  const second = JSON.parse((await send(signupRequest(server.url, { ...SIGNUP, name: 'Kofi' }))).text);
  assert.equal(first.status, 'success');
  assert.deepEqual([first.data._key, second.data._key], ['700', '701']);
  const profile = first.data;
  for (const member of ['_key', 'name', 'class_public', 'system_public', 'zip', 'contact', 'subjects']) {
    assert.equal(typeof profile[member], 'string', member);
  }
  assert.deepEqual([profile.name, profile.email, profile.class, profile.system], ['Ama', 'ama@example.org', '5', '1']);
  server.setMode('add_user', 'success', { profile: { name: '<script>alert(1)</script>' } });
  const marked = JSON.parse((await send(signupRequest(server.url, SIGNUP))).text);
  assert.equal(marked.data.name, '<script>alert(1)</script>', 'profile members can be laid over');
});

test('each mode answers as configured', async (t) => {
  const server = await startLearningServer();
  t.after(() => server.close());
  const db = [{ _date: '1700000000000', subject: 'Biology', topic: 'Cells', report: { percentage: '50.00' } }];
  const cases = [
    ['backup_udata', 'refuse', {}, { status: 'error', err: true, message: 'refused', data: 'refused' }],
    ['backup_school_mock', 'taken', {}, { status: 'taken' }],
    ['backup_udata', 'self_update', { db }, { status: 'self_update', db }],
    ['backup_teacher_mock', 'self_update', {}, { status: 'self_update', db: [] }],
    ['backup_country_mock', 'updated', {}, { status: 'updated' }],
    ['add_user', 'refuse', {}, { status: 'error', message: 'err_email_exists', data: 'ama@example.org' }],
    ['add_user', 'refuse', { message: 'err_number_exists' }, { status: 'error', message: 'err_number_exists', data: '+388655010203' }],
    ['add_user', 'refuse', { message: 'err_email_exists', data: '<b>x</b>' }, { status: 'error', message: 'err_email_exists', data: '<b>x</b>' }],
    ['load_all_online_subjects_by_eduSystem', 'success', { catalogue: [] }, { status: 'success', tools: [] }],
    ['load_all_online_subjects_by_eduSystem', 'refuse', {}, { status: 'error', err: true, message: 'refused', data: 'refused' }],
    ['teacher_subscription', 'reply', { reply: { status: 'exists' } }, { status: 'exists' }],
  ];
  const all = requests(server.url);
  for (const [operation, mode, options, reply] of cases) {
    server.setMode(operation, mode, options);
    const { text } = await send(all[operation]);
    assert.deepEqual(JSON.parse(text), reply, `${operation} ${mode}`);
  }
});

test('reset forgets what was received and answers every operation normally again', async (t) => {
  const server = await startLearningServer({ modes: { backup_udata: 'refuse', add_user: 'non-json' } });
  t.after(() => server.close());
  const all = requests(server.url);
  await send(all.backup_udata);
  server.reset();
  assert.deepEqual(server.received, []);
  assert.deepEqual(JSON.parse((await send(all.backup_udata)).text), { status: 'updated' });
  assert.equal(JSON.parse((await send(all.add_user)).text).status, 'success');
  assert.equal(server.received.length, 2);
});

test('non-json: a 200 answer the program cannot read', async (t) => {
  const server = await startLearningServer({ modes: { backup_udata: 'non-json' } });
  t.after(() => server.close());
  const { response, text } = await send(requests(server.url).backup_udata);
  assert.equal(response.status, 200);
  assert.deepEqual(parseReply(text), { ok: false, reason: 'not-json' });
});

test('CORS: the preflight is answered and replies allow the page origin', async (t) => {
  const server = await startLearningServer();
  t.after(() => server.close());
  const preflight = await fetch(`${server.url}Misc/add_user`, {
    method: 'OPTIONS',
    headers: { Origin: 'qeta://app', 'Access-Control-Request-Method': 'POST', 'Access-Control-Request-Headers': 'content-type' },
  });
  assert.equal(preflight.status, 204);
  assert.equal(preflight.headers.get('access-control-allow-origin'), 'qeta://app');
  assert.match(preflight.headers.get('access-control-allow-methods'), /POST/);
  assert.equal(preflight.headers.get('access-control-allow-headers'), 'content-type');
  assert.equal(server.received.length, 0, 'a preflight is not an operation request');
  assert.equal(server.preflights.length, 1);

  const { response } = await send(requests(server.url).add_user);
  assert.equal(response.headers.get('access-control-allow-origin'), 'qeta://app');
  const noOrigin = await fetch(`${server.url}Misc/update_user_subjects`);
  assert.equal(noOrigin.headers.get('access-control-allow-origin'), '*');
});

test('an unknown path is recorded and answered 404', async (t) => {
  const server = await startLearningServer();
  t.after(() => server.close());
  const response = await fetch(`http://127.0.0.1:${server.port}/Misc/add_user`, { method: 'POST', body: 'a=1' });
  assert.equal(response.status, 404);
  assert.equal(server.received[0].operation, null);
  server.clear();
  assert.equal(server.received.length, 0);
});

test('setMode refuses unknown operations and modes', async (t) => {
  const server = await startLearningServer();
  t.after(() => server.close());
  assert.throws(() => server.setMode('backup', 'success'), /unknown operation/);
  assert.throws(() => server.setMode('add_user', 'explode'), /unknown mode/);
  await assert.rejects(startLearningServer({ modes: { add_user: 'explode' } }), /unknown mode/);
});

test('hang: no answer until closed, then the connection ends and the port is free', async () => {
  const server = await startLearningServer({ modes: { backup_udata: 'hang' } });
  const pending = send(requests(server.url).backup_udata);
  const settled = pending.then(
    () => 'answered',
    () => 'failed',
  );
  await server.waitForRequests('backup_udata');
  const early = await Promise.race([settled, new Promise((resolve) => setTimeout(() => resolve('waiting'), 200))]);
  assert.equal(early, 'waiting');
  await server.close();
  assert.equal(await settled, 'failed');

  const refused = await new Promise((resolve) => {
    const socket = net.connect(server.port, '127.0.0.1');
    socket.on('connect', () => (socket.destroy(), resolve(false)));
    socket.on('error', () => resolve(true));
  });
  assert.equal(refused, true, 'nothing listens on the old port');
  const again = await startLearningServer({ port: server.port });
  assert.equal(again.port, server.port, 'the port can be bound again');
  await again.close();
});

test('waitForRequests: resolves on arrival, rejects with a clear message on timeout', async (t) => {
  const server = await startLearningServer();
  t.after(() => server.close());
  const waiting = server.waitForRequests('teacher_subscription', { count: 2 });
  await send(requests(server.url).teacher_subscription);
  await send(requests(server.url).teacher_subscription);
  assert.equal((await waiting).length, 2);
  await assert.rejects(server.waitForRequests('add_user', { timeoutMs: 50 }), /0 of 1 request\(s\) for add_user/);
});
