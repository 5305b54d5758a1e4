// Merging the server's copy of the scores into the local lists without losing an attempt.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mergeMockList, mergeScoreList, normaliseServerAttempt, readServerAttempts } from '../../web/lib/score-merge.js';
import { buildAttempt, markAnswers } from '../../web/lib/attempt-record.js';

const DAY = 86_400_000;
const T0 = Date.UTC(2024, 2, 3, 9, 5, 7);
const questions = ['11', '12', '13'].map((question_id) => ({ question_id }));

/** A local attempt exactly as marking stores it. */
function attempt(dayOffset, subject, topic, picks = ['a', 'b', null], extra = {}) {
  return buildAttempt({
    subject,
    topic,
    user: { class: '5' },
    marks: markAnswers(questions, picks),
    time: '0 : 1 : 5',
    now: T0 + dayOffset * DAY,
    numericalOrder: dayOffset + 1,
    ...extra,
  });
}

/**
 * The server's copy of an attempt: what the form post carried, read back as JSON. Numbers come
 * back as texts, empty lists and the report's date never travelled.
 */
function serverCopy(record, added = {}) {
  const text = (value) => JSON.parse(JSON.stringify(value, (key, v) => (typeof v === 'number' ? String(v) : v)));
  const copy = text({ ...record, ...added });
  delete copy.report.date;
  for (const list of ['correct', 'wrong', 'qns']) if (copy.report[list].length === 0) delete copy.report[list];
  return copy;
}

const bio1 = attempt(0, 'Biology', 'Cells');
const phy2 = attempt(2, 'Physics', 'Waves');
const chem1 = attempt(1, 'Chemistry', 'Acids', [null, null, null]);
const math3 = attempt(3, 'Mathematics', 'Algebra', ['a', 'a', 'a']);

test('normaliseServerAttempt: a server copy reads back as the attempt that was sent', () => {
  for (const record of [bio1, chem1, math3, attempt(4, 'Biology', 'Mock', ['a'], { category: 'teacher-mock', tutorId: '31' })]) {
    assert.deepEqual(normaliseServerAttempt(serverCopy(record)), record, record.topic);
  }
  const mockEntry = serverCopy(bio1, { class: '5', category: 'Cells', percentage: '33.33', subject_id: '12' });
  assert.deepEqual(normaliseServerAttempt(mockEntry), bio1, 'the members a mock backup adds are left behind');
  const numeric = { ...serverCopy(bio1), _date: T0, report: { ...serverCopy(bio1).report, percentage: 50 } };
  assert.equal(normaliseServerAttempt(numeric).report.percentage, '50.00');
});

test('mergeScoreList: local attempts kept in place, missing server attempts added by date', () => {
  const local = [bio1, phy2];
  const { list, added } = mergeScoreList(local, [serverCopy(phy2), serverCopy(math3), serverCopy(chem1), serverCopy(bio1)]);
  assert.equal(added, 2);
  assert.deepEqual(list, [bio1, chem1, phy2, math3]);
  assert.equal(list[0], bio1, 'a local record is kept as the very object stored');
  assert.equal(list[2], phy2);
  assert.deepEqual(local, [bio1, phy2], 'the stored list is not changed in place');
});

test('mergeScoreList: a local list out of date order, or holding a record without a date, keeps its order', () => {
  // A record copied from a computer whose clock was wrong, and one that lost its date.
  const undated = { subject: 'Biology', topic: 'Odd' };
  const local = [phy2, bio1, undated, math3];
  const between = attempt(2.5, 'Physics', 'Optics', ['a'], { numericalOrder: 7 });
  const last = attempt(5, 'Physics', 'Heat');
  const { list, added } = mergeScoreList(local, [serverCopy(last), serverCopy(between), serverCopy(chem1)]);
  assert.equal(added, 3);
  // Each new attempt goes before the first local attempt marked later than it.
  assert.deepEqual(list, [chem1, phy2, bio1, undated, between, math3, last]);
});

test('mergeScoreList: what counts as the same attempt', () => {
  const cases = [
    ['same moment, subject and label', serverCopy(bio1), 0],
    ['same, _date as a number', { ...serverCopy(bio1), _date: bio1._date }, 0],
    ['same, another numerical order', { ...serverCopy(bio1), _numerical_order: '9' }, 0],
    ['same, another percentage', { ...serverCopy(bio1), report: { ...serverCopy(bio1).report, percentage: '0.00' } }, 0],
    ['another moment', { ...serverCopy(bio1), _date: String(bio1._date + 1) }, 1],
    ['another label', { ...serverCopy(bio1), topic: 'Enzymes' }, 1],
    ['another subject', { ...serverCopy(bio1), subject: 'Physics' }, 1],
  ];
  for (const [name, record, added] of cases) assert.equal(mergeScoreList([bio1], [record]).added, added, name);
  assert.equal(mergeScoreList([bio1], [serverCopy(math3), serverCopy(math3)]).list.length, 2, 'a doubled server attempt is added once');
});

test('a db that is not a list of well-formed attempts changes nothing', () => {
  const good = serverCopy(math3);
  const withReport = (change) => ({ ...good, report: { ...good.report, ...change } });
  const cases = [
    ['absent', undefined],
    ['null', null],
    ['a record, not a list', { 0: good }],
    ['plain text', 'self_update'],
    ['broken JSON text', '[{"_date":'],
    ['a list holding null', [null]],
    ['one bad among good', [good, { ...good, subject: '' }]],
    ['no _date', [{ ...good, _date: undefined }]],
    ['_date not a moment', [{ ...good, _date: 'yesterday' }]],
    ['negative _date', [{ ...good, _date: -5 }]],
    ['fractional _date', [{ ...good, _date: 1.5 }]],
    ['subject not text', [{ ...good, subject: ['Biology'] }]],
    ['no topic', [{ ...good, topic: undefined }]],
    ['no report', [{ ...good, report: undefined }]],
    ['report is a list', [{ ...good, report: [] }]],
    ['no percentage', [withReport({ percentage: undefined })]],
    ['correct not a list', [withReport({ correct: '11' })]],
    ['correct holding records', [withReport({ correct: [{ id: '11' }] })]],
    ['wrong without qn_id', [withReport({ wrong: [{ u_ans: 'b' }] })]],
    ['qns a record', [withReport({ qns: { 0: '11' } })]],
  ];
  const local = [bio1, phy2];
  for (const [name, db] of cases) {
    for (const merge of [mergeScoreList, mergeMockList]) {
      assert.deepEqual(merge(local, db), { list: local, added: 0 }, `${merge.name}: ${name}`);
      assert.equal(merge(local, db).list, local, `${merge.name}: ${name}: the very list`);
    }
  }
  assert.equal(readServerAttempts([good, { ...good, _date: 'x' }]), null);
});

test('mergeScoreList: db as JSON text, empty lists and a missing local list', () => {
  const cases = [
    ['JSON text', [bio1], JSON.stringify([serverCopy(math3)]), [bio1, math3], 1],
    ['empty db', [bio1], [], [bio1], 0],
    ['no local list', null, [serverCopy(math3), serverCopy(bio1)], [bio1, math3], 2],
    ['empty local list', [], [serverCopy(bio1)], [bio1], 1],
  ];
  for (const [name, local, db, expected, added] of cases) {
    const result = mergeScoreList(local, db);
    assert.deepEqual(result, { list: expected, added }, name);
  }
  assert.equal(mergeScoreList(null, []).list, null, 'nothing to add: no list is made up');
  for (const stored of ['[object Object]', { 0: bio1 }, 7]) {
    assert.deepEqual(mergeScoreList(stored, [serverCopy(math3)]), { list: stored, added: 0 }, 'a stored non-list is left alone');
  }
});

test('mergeScoreList: odd local records are kept, and new attempts never move them', () => {
  const odd = { note: 'written by an older version' };
  const { list } = mergeScoreList([odd, phy2, bio1], [serverCopy(chem1), serverCopy(math3)]);
  assert.deepEqual(list, [odd, chem1, phy2, bio1, math3]);
});

test('mergeMockList: one attempt per exam, the server adds only exams the list lacks', () => {
  const mock = (day, subject, topic) => attempt(day, subject, topic, ['a', 'a', 'b']);
  const localExam = mock(1, 'Biology', 'Mock June');
  const sameExamLater = mock(5, 'Biology', 'Mock June');
  const otherExam = mock(3, 'Biology', 'Mock May');
  const extended = (record) => serverCopy(record, { class: '5', category: record.topic, percentage: '66.67', subject_id: '12' });
  const { list, added } = mergeMockList([localExam], [extended(sameExamLater), extended(otherExam)]);
  assert.equal(added, 1);
  assert.deepEqual(list, [localExam, otherExam]);
  assert.deepEqual(Object.keys(list[1]), Object.keys(localExam), 'added records keep the list format');
});
