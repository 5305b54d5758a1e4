// Reading the learning server's replies, never throwing on a malformed one.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  isDone,
  parseReply,
  readCatalogueReply,
  readGeneralBackupReply,
  readMockBackupReply,
  readSignupReply,
  refusalMessage,
} from '../../web/lib/server-reply.js';
import { translate } from '../../web/lib/lang.js';

test('parseReply: JSON objects only, never a throw', () => {
  const cases = [
    ['{"status":"updated"}', { ok: true, reply: { status: 'updated' } }],
    [{ status: 'success' }, { ok: true, reply: { status: 'success' } }],
    ['<html>502 Bad Gateway</html>', { ok: false, reason: 'not-json' }],
    ['', { ok: false, reason: 'not-json' }],
    ['{"status":', { ok: false, reason: 'not-json' }],
    ['null', { ok: false, reason: 'not-a-record' }],
    ['[{"status":"success"}]', { ok: false, reason: 'not-a-record' }],
    ['"success"', { ok: false, reason: 'not-a-record' }],
    ['42', { ok: false, reason: 'not-a-record' }],
    [undefined, { ok: false, reason: 'not-a-record' }],
    [null, { ok: false, reason: 'not-a-record' }],
  ];
  for (const [body, expected] of cases) assert.deepEqual(parseReply(body), expected, String(body));
});

const DB = [{ _date: 1 }];

test('general backup reply: err first, then status', () => {
  const cases = [
    [{ err: 1, status: 'updated' }, { toast: 'err_update', selfUpdate: false, db: undefined }],
    [{ err: true, status: 'self_update', db: DB }, { toast: 'err_update', selfUpdate: false, db: undefined }],
    [{ status: 'updated' }, { toast: 'data_synced', selfUpdate: false, db: undefined }],
    [{ status: 'self_update', db: DB }, { toast: 'data_synced', selfUpdate: true, db: DB }],
    [{ err: 0, status: 'updated' }, { toast: 'data_synced', selfUpdate: false, db: undefined }],
    [{ status: 'taken' }, { toast: null, selfUpdate: false, db: undefined }],
    [{ message: 'success' }, { toast: null, selfUpdate: false, db: undefined }],
    [{}, { toast: null, selfUpdate: false, db: undefined }],
  ];
  for (const [reply, expected] of cases) assert.deepEqual(readGeneralBackupReply(reply), expected, JSON.stringify(reply));
});

test('mock backup reply: err, then message "success", then status', () => {
  const cases = [
    [{ err: 'x', message: 'success' }, 'err_update', false],
    [{ message: 'success', status: 'taken' }, 'success', false],
    [{ message: 'success', status: 'self_update', db: DB }, 'success', false],
    [{ status: 'updated' }, 'data_synced', false],
    [{ status: 'taken' }, 'data_taken', false],
    [{ status: 'self_update', db: DB }, 'data_synced', true],
    [{ message: 'nope', status: 'weird' }, null, false],
  ];
  for (const [reply, toast, selfUpdate] of cases) {
    const got = readMockBackupReply(reply);
    assert.deepEqual([got.toast, got.selfUpdate], [toast, selfUpdate], JSON.stringify(reply));
  }
  assert.equal(readMockBackupReply({ status: 'self_update', db: DB }).db, DB);
});

test('sign-up reply: success needs a profile with a learner key', () => {
  const profile = { _key: '901', name: 'Ama' };
  const cases = [
    [{ status: 'success', data: profile }, { kind: 'success', profile }],
    [{ status: 'success', data: { _key: 901 } }, { kind: 'success', profile: { _key: 901 } }],
    [{ status: 'success' }, { kind: 'malformed' }],
    [{ status: 'success', data: 'Ama' }, { kind: 'malformed' }],
    [{ status: 'success', data: { name: 'Ama' } }, { kind: 'malformed' }],
    [{ status: 'success', data: { _key: ' ' } }, { kind: 'malformed' }],
    [{ status: 'success', data: [profile] }, { kind: 'malformed' }],
    [
      { status: 'error', message: 'err_email_exists', data: 'ama@example.org' },
      { kind: 'refused', messageKey: 'err_email_exists', value: 'ama@example.org' },
    ],
    [
      { status: 'error', message: 'err_number_exists', data: 237677000111 },
      { kind: 'refused', messageKey: 'err_number_exists', value: '237677000111' },
    ],
    [{ status: 'error', message: { x: 1 }, data: { y: 2 } }, { kind: 'refused', messageKey: '', value: '' }],
    [{}, { kind: 'refused', messageKey: '', value: '' }],
  ];
  for (const [reply, expected] of cases) assert.deepEqual(readSignupReply(reply), expected, JSON.stringify(reply));
});

test('refusalMessage: the named string, its server value escaped', () => {
  const lookup = (key, a) => translate(key, 'en', [a]);
  const cases = [
    [
      { messageKey: 'err_email_exists', value: 'ama@example.org' },
      'This e-mail <b>ama@example.org</b> already exists, please contact the administration!',
    ],
    [
      { messageKey: 'err_number_exists', value: '<img src=x onerror=alert(1)>' },
      'This phone number <b>&lt;img src=x onerror=alert(1)&gt;</b> already exists, please contact the administration!',
    ],
    [{ messageKey: 'no_such_string', value: 'x' }, ''],
    [{ messageKey: '', value: 'x' }, ''],
  ];
  for (const [refusal, expected] of cases) assert.equal(refusalMessage(refusal, lookup), expected, refusal.messageKey);
});

test('catalogue reply: entries of a success, malformed entries left out', () => {
  const biology = { subject: { id: '12', name: 'Biology' }, topic: [{ class_name: 'Form 5', topic_subj: 'Biology', topic_class: '5' }] };
  const cases = [
    [{ status: 'success', tools: [biology] }, [biology]],
    [
      { status: 'success', tools: [null, 'x', { topic: [] }, { subject: { id: 3, name: 'Art' } }] },
      [{ subject: { id: 3, name: 'Art' }, topic: [] }],
    ],
    [
      { status: 'success', tools: [{ subject: { id: '4', name: 'Music' }, topic: [null, { topic_class: '3' }] }] },
      [{ subject: { id: '4', name: 'Music' }, topic: [{ topic_class: '3' }] }],
    ],
    [{ status: 'success', tools: [] }, []],
    [{ status: 'success', tools: 'Biology' }, null],
    [{ status: 'success' }, null],
    [{ status: 'failed', tools: [biology] }, null],
  ];
  for (const [reply, expected] of cases) assert.deepEqual(readCatalogueReply(reply), expected, JSON.stringify(reply));
});

test('isDone: only status "success"', () => {
  const cases = [
    [{ status: 'success' }, true],
    [{ status: 'Success' }, false],
    [{ message: 'success' }, false],
    [{}, false],
  ];
  for (const [reply, expected] of cases) assert.equal(isDone(reply), expected);
});
