// A marked quiz as stored: the attempt record, its store keys, and how the score, mock and counter
// lists grow.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  appendAttempt,
  buildAttempt,
  markAnswers,
  mockListAfter,
  mockListKey,
  nextNumericalOrder,
  nextQuizCount,
  quizCountKey,
  scoreListKey,
} from '../../web/lib/attempt-record.js';

const NOW = Date.UTC(2024, 2, 3, 9, 5, 7);
const questions = ['11', '12', '13', '14'].map((question_id) => ({ question_id }));

test('markAnswers: "a" is right, anything else or nothing is wrong, in quiz order', () => {
  assert.deepEqual(markAnswers(questions, ['a', 'c', undefined, 'a']), {
    correct: ['11', '14'],
    wrong: [{ qn_id: '12', u_ans: 'c' }, { qn_id: '13' }],
    qns: ['11', '12', '13', '14'],
  });
  const blank = markAnswers(questions, [null, '', 'a', 'b']).wrong;
  assert.deepEqual(blank, [{ qn_id: '11' }, { qn_id: '12' }, { qn_id: '14', u_ans: 'b' }]);
  assert.ok(!('u_ans' in blank[0]), 'a blank answer carries no u_ans at all');
  assert.deepEqual(markAnswers([], []), { correct: [], wrong: [], qns: [] });
});

test('numerical order: one more than the stored score list', () => {
  const cases = [
    [undefined, 1],
    [null, 1],
    [[], 1],
    [[{}, {}, {}, {}], 5],
  ];
  for (const [list, order] of cases) assert.equal(nextNumericalOrder(list), order, JSON.stringify(list));
});

test('buildAttempt: every field of the record, in order', () => {
  const attempt = buildAttempt({
    subject: 'Biology',
    topic: 'Cells: Structure',
    user: { class: '5', name: 'Form 5' },
    marks: markAnswers(questions.slice(0, 3), ['a', 'b', 'a']),
    time: ' 0  :  1  :  5',
    now: NOW,
    numericalOrder: 3,
  });
  assert.deepEqual(attempt, {
    _numerical_order: 3,
    _date: NOW,
    subject: 'Biology',
    topic: 'Cells: Structure',
    report: {
      class: '5',
      correct: ['11', '13'],
      wrong: [{ qn_id: '12', u_ans: 'b' }],
      percentage: '66.67',
      date: new Date(NOW),
      time: ' 0  :  1  :  5',
      _numerical_order: 3,
      qns: ['11', '12', '13'],
    },
  });
  assert.deepEqual(Object.keys(attempt), ['_numerical_order', '_date', 'subject', 'topic', 'report']);
  assert.deepEqual(Object.keys(attempt.report), ['class', 'correct', 'wrong', 'percentage', 'date', 'time', '_numerical_order', 'qns']);
});

test('buildAttempt: tutor_id only on teacher mocks; an empty quiz keeps "NaN"', () => {
  const base = { subject: 'Biology', topic: 'Term 1', user: { class: '5' }, time: '0 : 0 : 0', now: NOW, numericalOrder: 1 };
  const cases = [
    ['teacher-mock', '77', '77'],
    ['school-mock', '77', undefined],
    ['country-mock', null, undefined],
    [null, '77', undefined],
  ];
  for (const [category, tutorId, stored] of cases) {
    const attempt = buildAttempt({ ...base, marks: markAnswers(questions, ['a']), category, tutorId });
    assert.equal(attempt.tutor_id, stored, String(category));
    assert.equal('tutor_id' in attempt, category === 'teacher-mock', String(category));
  }
  const empty = buildAttempt({ ...base, marks: markAnswers([], []) });
  assert.equal(empty.report.percentage, 'NaN');
  assert.deepEqual([empty.report.correct, empty.report.wrong, empty.report.qns], [[], [], []]);
});

test('store keys of the score list, the counter and each mock list', () => {
  assert.equal(scoreListKey('5'), 'uscore_status_5');
  assert.equal(quizCountKey('5'), 'uquiz_count_5');
  const cases = [
    ['school-mock', 'u_school_mock_5'],
    ['country-mock', 'u_country_mock_5'],
    ['teacher-mock', 'u_teacher_mock_5'],
    ['category', null],
    ['mock-category', null],
    [null, null],
  ];
  for (const [mode, key] of cases) assert.equal(mockListKey(mode, '5'), key, String(mode));
});

test('score list always grows', () => {
  const attempt = { subject: 'Biology', topic: 'x' };
  assert.deepEqual(appendAttempt(undefined, attempt), [attempt]);
  assert.deepEqual(appendAttempt([1, 2], attempt), [1, 2, attempt]);
});

test('mock list keeps the first attempt at an exam (exactly-one rule)', () => {
  const attempt = { subject: 'Biology', topic: 'Term 1', n: 'new' };
  const same = { subject: 'Biology', topic: 'Term 1' };
  const other = [{ subject: 'Biology', topic: 'Term 2' }, { subject: 'Physics', topic: 'Term 1' }];
  const cases = [
    ['no list yet', undefined, [attempt]],
    ['other exams only', other, [...other, attempt]],
    ['taken once: nothing stored', [...other, same], null],
    ['already twice (older data): appended', [same, same], [same, same, attempt]],
  ];
  for (const [label, list, result] of cases) assert.deepEqual(mockListAfter(list, attempt), result, label);
});

test('quiz counter', () => {
  const cases = [
    [undefined, 1],
    [null, 1],
    [0, 1],
    [1, 2],
    [41, 42],
    ['3', 1],
    [NaN, 1],
  ];
  for (const [stored, next] of cases) assert.equal(nextQuizCount(stored), next, String(stored));
});
