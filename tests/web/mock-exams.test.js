// Dated mock exams: start dates, which exams have started, their chooser sections and their
// questions.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  examQuestionIds,
  examSections,
  examSubjectId,
  findExam,
  parseExamDate,
  questionsForExam,
  startedExams,
} from '../../web/lib/mock-exams.js';

const NOW = new Date(2024, 2, 10, 12, 0, 0).getTime();

const exam = (id, start_date, extra = {}) => ({ id, name: `Exam ${id}`, start_date, subject: '11', mcqs: '["2","4"]', ...extra });

test('parseExamDate reads the dated forms, local unless marked UTC, and refuses anything else', () => {
  const local = (...parts) => new Date(2024, 2, 10, ...parts).getTime();
  const cases = [
    ['2024-03-10', local(0, 0, 0)],
    ['2024-03-10 12:00:00', NOW],
    ['2024-03-10 08:30', local(8, 30, 0)],
    ['2024-03-10T08:30', local(8, 30, 0)],
    ['2024-03-10T08:30:05', local(8, 30, 5)],
    ['2024-03-10T08:30:05Z', Date.UTC(2024, 2, 10, 8, 30, 5)],
    ['2024-03-10T08:30Z', Date.UTC(2024, 2, 10, 8, 30, 0)],
    [' 2024-03-10 08:30 ', local(8, 30, 0)],
    ['2024-02-31', NaN],
    ['2024-02-31T08:30Z', NaN],
    ['2024-03-10T24:00', NaN],
    ['2024-03-10 08:60', NaN],
    ['2024-03-10T08', NaN],
    ['2024-03-10T08:30:05+01:00', NaN],
    ['2024-03-10Z', NaN],
    ['10/03/2024', NaN],
    ['', NaN],
    [null, NaN],
  ];
  for (const [text, ms] of cases) assert.equal(parseExamDate(text), ms, String(text));
});

test('startedExams: the subject, strictly before now, in list order', () => {
  const exams = [
    exam('1', '2024-03-09'),
    exam('2', '2024-03-10 12:00:00'), // starts this very moment: not yet
    exam('3', '2024-03-10 11:59:59'),
    exam('4', '2024-03-11'),
    exam('5', '2024-01-01', { subject: '12' }),
    exam('6', 'soon'),
  ];
  assert.deepEqual(startedExams(exams, '11', NOW).map((e) => e.id), ['1', '3']);
  assert.deepEqual(startedExams(exams, 12, NOW).map((e) => e.id), ['5']);
  assert.deepEqual(startedExams(undefined, '11', NOW), []);
});

test('a subject without a record matches exams of subject 1', () => {
  assert.equal(examSubjectId(undefined), 1);
  assert.equal(examSubjectId({ id: '11' }), '11');
  assert.deepEqual(startedExams([exam('1', '2024-01-01', { subject: '1' })], examSubjectId(undefined), NOW).length, 1);
});

test('examSections: headings, entry texts, visibility', () => {
  const cases = [
    {
      label: 'all three lists with started exams',
      user: {
        country_name: 'Cameroon',
        school: [{ school_name: 'GHS Buea' }],
        teacher: [{ name: 'Mr Ndi' }],
        country_exams: [exam('1', '2024-03-01')],
        school_exams: [exam('2', '2024-03-02 08:00:00'), exam('3', '2025-01-01')],
        teacher_exams: [exam('4', '2024-03-03', { tutor_id: '77' })],
      },
      country: { visible: true, heading: 'Cameroon Mock ', entries: [{ id: '1', text: 'Exam 1:2024-03-01' }] },
      school: { visible: true, heading: 'GHS Buea Mock', entries: [{ id: '2', text: 'Exam 2:2024-03-02 08:00:00' }] },
      teacher: { visible: true, heading: 'Mr Ndi Mock', entries: [{ id: '4', text: 'Exam 4', tutorId: '77' }] },
    },
    {
      label: 'stand-in names; only future exams hide a section',
      user: {
        country_exams: [exam('1', '2024-03-01')],
        school_exams: [exam('2', '2024-03-01')],
        teacher_exams: [exam('3', '2030-01-01', { tutor_id: '9' })],
      },
      country: { visible: true, heading: ' Country Mock ', entries: [{ id: '1', text: 'Exam 1:2024-03-01' }] },
      school: { visible: true, heading: 'School  Mock', entries: [{ id: '2', text: 'Exam 2:2024-03-01' }] },
      teacher: { visible: false, heading: '', entries: [] },
    },
    {
      label: 'a profile without exam lists keeps the teacher section in place, empty',
      user: { country_name: 'Cameroon' },
      country: { visible: false, heading: '', entries: [] },
      school: { visible: false, heading: '', entries: [] },
      teacher: { visible: true, heading: '', entries: [] },
    },
  ];
  for (const { label, user, country, school, teacher } of cases) {
    assert.deepEqual(examSections(user, '11', NOW), { country, school, teacher }, label);
  }
});

test('findExam looks in the list of the mode, by id as text', () => {
  const user = { country_exams: [exam('1', '2024-01-01')], teacher_exams: [exam(2, '2024-01-01')] };
  const cases = [
    ['country-mock', '1', '1'],
    ['teacher-mock', '2', 2],
    ['school-mock', '1', undefined],
    ['country-mock', '9', undefined],
    ['category', '1', undefined],
  ];
  for (const [mode, id, found] of cases) assert.equal(findExam(user, mode, id)?.id, found, `${mode} ${id}`);
});

test('exam questions: the listed ids in stored order, shuffled on request', () => {
  const questions = ['1', '2', '3', '4'].map((question_id) => ({ question_id }));
  const cases = [
    ['["4","2"]', false, ['2', '4']],
    ['[4, 2]', false, ['2', '4']],
    ['["9"]', false, []],
    ['[]', false, []],
    ['["4","2","1"]', true, ['2', '4', '1']],
  ];
  for (const [mcqs, shuffled, result] of cases) {
    const chosen = questionsForExam(questions, { id: 'x', mcqs }, { shuffled, random: () => 0 });
    assert.deepEqual(chosen.map((q) => q.question_id), result, mcqs);
  }
});

test('an exam whose question list is not a JSON array is refused with its id', () => {
  const cases = ['["1",', '', '{"a":1}', 'null'];
  for (const mcqs of cases) {
    assert.throws(() => examQuestionIds({ id: '42', mcqs }), /mock exam 42: its question list/, mcqs);
  }
});
