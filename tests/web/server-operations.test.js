// The learning server's operations as requests: addresses, methods, path segments and bodies.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  generalBackupRequest,
  mockBackupRequest,
  pathSegment,
  serverAddress,
  signupRequest,
  subjectCatalogueRequest,
  subjectUpdateRequest,
  tutorSubscriptionRequest,
} from '../../web/lib/server-operations.js';

const BASE = 'http://127.0.0.1:8080/DESKTOP/SERVER/api_v3/';

test('serverAddress: only an absolute http(s) base gives an address', () => {
  const cases = [
    [BASE, `${BASE}Misc/add_user`],
    ['https://learn.example/DESKTOP/SERVER/api_v3', 'https://learn.example/DESKTOP/SERVER/api_v3/Misc/add_user'],
    ['', null],
    ['   ', null],
    [undefined, null],
    [null, null],
    ['/DESKTOP/SERVER/api_v3/', null],
    ['DESKTOP/SERVER/api_v3/', null],
    ['qeta://app/', null],
    ['file:///tmp/', null],
    ['http://h/api/?x=1', null],
    ['http://h/api/#top', null],
  ];
  for (const [base, expected] of cases) assert.equal(serverAddress(base, 'Misc/add_user'), expected, String(base));
});

test('pathSegment: percent-encoded, dot segments and non-values refused', () => {
  const cases = [
    ['5', '5'],
    [42, '42'],
    ['a/b', 'a%2Fb'],
    ['1?x=2#y', '1%3Fx%3D2%23y'],
    ['Ama Kofi', 'Ama%20Kofi'],
    ['', null],
    ['.', null],
    ['..', null],
    [null, null],
    [undefined, null],
    [NaN, null],
    [{}, null],
  ];
  for (const [value, expected] of cases) assert.equal(pathSegment(value), expected, String(value));
});

test('every operation: method, address and how its reply is read', () => {
  const cases = [
    ['general backup', generalBackupRequest(BASE, { _key: '5' }), 'POST', `${BASE}Misc/backup_udata`, 'text'],
    ['school mock', mockBackupRequest(BASE, 'school-mock', { _key: '5' }), 'POST', `${BASE}Misc/backup_school_mock`, 'text'],
    ['country mock', mockBackupRequest(BASE, 'country-mock', { _key: '5' }), 'POST', `${BASE}Misc/backup_country_mock`, 'text'],
    ['teacher mock', mockBackupRequest(BASE, 'teacher-mock', { _key: '5' }), 'POST', `${BASE}Misc/backup_teacher_mock`, 'text'],
    ['sign-up', signupRequest(BASE, {}), 'POST', `${BASE}Misc/add_user`, 'text'],
    [
      'catalogue',
      subjectCatalogueRequest(BASE, { key: '5', system: '2' }),
      'GET',
      `${BASE}Misc/load_all_online_subjects_by_eduSystem/?id=5&system=2`,
      'json',
    ],
    [
      'subject update',
      subjectUpdateRequest(BASE, { subjects: ['1', '12-5'], system: '2', user_id: '5' }),
      'GET',
      `${BASE}Misc/update_user_subjects?subjects=${encodeURIComponent('["1","12-5"]')}&system=2&user_id=5`,
      'json',
    ],
    ['tutor', tutorSubscriptionRequest(BASE, '5', '31'), 'GET', `${BASE}Misc/teacher_subscription/5/31`, 'json'],
    [
      'tutor, odd ids stay one segment each',
      tutorSubscriptionRequest(BASE, '5/../x', '3 1'),
      'GET',
      `${BASE}Misc/teacher_subscription/5%2F..%2Fx/3%201`,
      'json',
    ],
  ];
  for (const [name, request, method, url, reply] of cases) {
    assert.ok(request, name);
    assert.deepEqual([request.method, request.url, request.reply], [method, url, reply], name);
    assert.equal(new URL(request.url).href, url, `${name}: the address parser keeps it as it is`);
  }
});

test('no request without a server address, an unknown category or an unusable path segment', () => {
  const cases = [
    ['general backup, no server', generalBackupRequest('', { _key: '5' })],
    ['mock backup, no server', mockBackupRequest('', 'school-mock', { _key: '5' })],
    ['mock backup, unknown category', mockBackupRequest(BASE, 'mock-category', { _key: '5' })],
    ['mock backup, inherited name', mockBackupRequest(BASE, 'toString', { _key: '5' })],
    ['sign-up, no server', signupRequest('', {})],
    ['catalogue, no server', subjectCatalogueRequest('', { key: '5', system: '2' })],
    ['subject update, no server', subjectUpdateRequest('', { subjects: [], system: '2', user_id: '5' })],
    ['tutor, no server', tutorSubscriptionRequest('', '5', '31')],
    ['tutor, no learner key', tutorSubscriptionRequest(BASE, '', '31')],
    ['tutor, dot-dot tutor id', tutorSubscriptionRequest(BASE, '5', '..')],
  ];
  for (const [name, request] of cases) assert.equal(request, null, name);
});

test('sign-up sends exactly the seven fields, in form order, values as entered', () => {
  const request = signupRequest(BASE, {
    class: '5',
    school: '',
    number: ' +237 677 000 111 ',
    name: 'Ama',
    email: 'ama@example.org',
    gender: '2',
    system: '1',
    extra: 'not sent',
  });
  assert.equal(
    request.body,
    'gender=2&name=Ama&email=ama%40example.org&system=1&number=%20%2B237%20677%20000%20111%20&school=&class=5',
  );
});

test('subject update: the list goes as one JSON text, not as a list', () => {
  const query = new URL(subjectUpdateRequest(BASE, { subjects: ['1', '12-5'], system: '2', user_id: '5' }).url).searchParams;
  assert.deepEqual([...query.keys()], ['subjects', 'system', 'user_id']);
  assert.equal(query.get('subjects'), '["1","12-5"]');
  const already = subjectUpdateRequest(BASE, { subjects: '["1"]', system: '2', user_id: '5' });
  assert.equal(new URL(already.url).searchParams.get('subjects'), '["1"]');
});
