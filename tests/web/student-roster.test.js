// The teacher's student roster: adding and choosing students, the score log and the top scores.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  ADD_STUDENT,
  addStudent,
  findStudent,
  rosterOptions,
  studentDisplayName,
  studentLogEntry,
  topScoreItems,
} from '../../web/lib/student-roster.js';

const roster = [
  { id: 1, name: 'Pupil One', class: '5' },
  { id: 2, name: 'Pupil Two', class: '3' },
  { id: 3, name: '', class: '5' },
];

test('adding students: ids count up, names taken as typed', () => {
  const first = addStudent(undefined, 'Pupil One', '5');
  assert.deepEqual(first, [{ id: 1, name: 'Pupil One', class: '5' }]);
  const more = addStudent(addStudent(first, 'Pupil One', '5'), '', '3');
  assert.deepEqual(more.map((s) => [s.id, s.name, s.class]), [[1, 'Pupil One', '5'], [2, 'Pupil One', '5'], [3, '', '3']]);
});

test('select options: the active class only, preselected by name', () => {
  const texts = (options) => options.map((o) => `${o.value}=${o.text}${o.selected ? '*' : ''}`);
  const cases = [
    ['5', 'Pupil One', ['=Choose Student', '1=Pupil One*', '3=', `${ADD_STUDENT}=Add Student`]],
    ['3', undefined, ['=Choose Student', '2=Pupil Two', `${ADD_STUDENT}=Add Student`]],
    ['7', 'Pupil One', ['=Choose Student', `${ADD_STUDENT}=Add Student`]],
  ];
  for (const [userClass, preselect, result] of cases) assert.deepEqual(texts(rosterOptions(roster, userClass, preselect)), result, userClass);
  assert.deepEqual(texts(rosterOptions(undefined, '5')), ['=Choose Student', `${ADD_STUDENT}=Add Student`]);
});

test('choosing looks the id up in any class; the greeting falls back to Anonymous', () => {
  assert.equal(findStudent(roster, '2').name, 'Pupil Two');
  assert.equal(findStudent(roster, 9), undefined);
  assert.equal(findStudent(undefined, 1), undefined);
  const names = [
    [{ name: 'Pupil One' }, 'Pupil One'],
    [{ name: '' }, 'Anonymous'],
    [undefined, 'Anonymous'],
  ];
  for (const [chosen, name] of names) assert.equal(studentDisplayName(chosen), name);
});

test('score log entry of a marked quiz', () => {
  const attempt = { _numerical_order: 4, _date: 1700000000000, subject: 'Biology', topic: 'Cells', report: { percentage: '70.00' } };
  assert.deepEqual(studentLogEntry(attempt, { id: 1 }, roster, '5'), {
    name: 'Pupil One',
    score: { percentage: '70.00', subject: 'Biology', topic: 'Cells', date: 1700000000000, class: '5', id: 4, score: attempt },
  });
  assert.equal(studentLogEntry(attempt, { id: 9 }, roster, '5').name, 'Anonymous');
  assert.equal(studentLogEntry(attempt, null, roster, '5'), null);
  assert.equal(studentLogEntry(attempt, { id: 1 }, undefined, '5'), null);
});

test('top scores list every student of every class', () => {
  assert.deepEqual(topScoreItems(roster), [
    { title: 'Pupil One', footer: '5' },
    { title: 'Pupil Two', footer: '3' },
    { title: 'ANONYMOUS', footer: '5' },
  ]);
  assert.deepEqual(topScoreItems(undefined), []);
});
