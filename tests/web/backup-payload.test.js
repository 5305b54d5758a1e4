// What the general and mock score backups send, member by member, and when there is nothing to
// send.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { generalBackupPayload, mockBackupPayload } from '../../web/lib/backup-payload.js';
import { encodeParams } from '../../web/lib/wire-format.js';
import { buildAttempt, markAnswers } from '../../web/lib/attempt-record.js';

const T0 = Date.UTC(2024, 2, 3, 9, 5, 7);
const questions = ['11', '12'].map((question_id) => ({ question_id }));
const attempt = (subject, topic, picks, offset = 0) =>
  buildAttempt({ subject, topic, user: { class: '5' }, marks: markAnswers(questions, picks), time: '0 : 1 : 5', now: T0 + offset, numericalOrder: 1 });

const user = { _key: '5', name: 'Form 5', class: '5', system: '1', subjects: '["12","14"]' };
const subjects = [
  { id: '12', name: 'Biology' },
  { id: '14', name: 'Physics' },
  { id: '99', name: 'Biology' },
];
const bio = attempt('Biology', 'Mock June', ['a', 'b']);
const phy = attempt('Physics', 'Mock May', ['a', 'a'], 1000);

/** The decoded pairs of a payload, as the server reads them. */
const pairs = (payload) => decodeURIComponent(encodeParams(payload)).split('&');

test('general backup: members in order, with the per-subject summary', () => {
  const payload = generalBackupPayload({ key: '5', user, quiz: [bio, phy, attempt('Biology', 'Cells', ['a', 'a'], 9)], career: 'Nurse', quizCount: 3 });
  assert.deepEqual(Object.keys(payload), ['_key', 'user', 'stats', 'career', 'quiz', 'quiz_count']);
  assert.deepEqual(payload.stats, [
    { subj: 'Biology', mark: 75, frequency: 2 },
    { subj: 'Physics', mark: 100, frequency: 1 },
  ]);
  assert.equal(payload.career, 'Nurse');
  assert.equal(payload.quiz_count, 3);
});

test('general backup: the first attempt sends career= and quiz_count= empty when never stored', () => {
  const sent = pairs(generalBackupPayload({ key: '5', user, quiz: [bio] }));
  assert.ok(sent.includes('career='));
  assert.ok(sent.includes('quiz_count='));
  assert.ok(sent.includes('quiz[0][report][percentage]=50.00'));
  assert.equal(sent.filter((pair) => pair.startsWith('quiz[1]')).length, 0, 'a one-element quiz list');
});

test('general backup: nothing to send without attempts', () => {
  const cases = [
    ['no score list', undefined],
    ['null', null],
    ['empty list', []],
    ['not a list', { 0: bio }],
  ];
  for (const [name, quiz] of cases) assert.equal(generalBackupPayload({ key: '5', user, quiz }), null, name);
});

test('mock backup: school, teacher and system by category', () => {
  const withSchool = { ...user, school: [{ school_id: '77', school_name: 'Lycée' }] };
  const cases = [
    ['school-mock', withSchool, ['_key=5', 'school=77', 'teacher=', 'system=1']],
    ['country-mock', withSchool, ['_key=5', 'school=', 'teacher=', 'system=1']],
    ['teacher-mock', withSchool, ['_key=5', 'school=', 'teacher=1', 'system=1']],
    ['teacher-mock', user, ['_key=5', 'school=', 'teacher=1', 'system=1']],
  ];
  for (const [category, profile, head] of cases) {
    const sent = pairs(mockBackupPayload({ category, key: '5', user: profile, subjects, list: [bio] }));
    assert.deepEqual(sent.slice(0, 4), head, category);
  }
});

test('mock backup: each attempt with its own members, then class, category, percentage, subject_id', () => {
  const teacherAttempt = { ...phy, tutor_id: '31' };
  const { new_data } = mockBackupPayload({ category: 'teacher-mock', key: '5', user, subjects, list: [bio, teacherAttempt] });
  assert.deepEqual(new_data, [
    { ...bio, class: '5', category: 'Mock June', percentage: '50.00', subject_id: '12' },
    { ...teacherAttempt, class: '5', category: 'Mock May', percentage: '100.00', subject_id: '14' },
  ]);
  assert.deepEqual(Object.keys(new_data[1]), [...Object.keys(teacherAttempt), 'class', 'category', 'percentage', 'subject_id']);
  assert.equal(bio.class, undefined, 'the stored attempt is not extended in place');
});

test('mock backup: not sent', () => {
  const cases = [
    ['unknown category', { category: 'mock-category' }],
    ['no category', { category: undefined }],
    ['no stored list', { list: undefined }],
    ['school mock without a school list', { category: 'school-mock' }],
    ['school mock with an empty school list', { category: 'school-mock', user: { ...user, school: [] } }],
    ['school mock, school without id', { category: 'school-mock', user: { ...user, school: [{ school_name: 'Lycée' }] } }],
    ['a subject the learner lacks', { list: [bio, attempt('Geography', 'Mock', ['a', 'a'])] }],
    ['no subject records', { subjects: undefined }],
    ['a record that is not an attempt', { list: [bio, null] }],
  ];
  for (const [name, change] of cases) {
    const from = { category: 'country-mock', key: '5', user, subjects, list: [bio], ...change };
    assert.equal(mockBackupPayload(from), null, name);
  }
});
