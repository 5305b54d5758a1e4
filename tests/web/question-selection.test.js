// Which questions a quiz takes: the shuffle, the subject and topic lists, the topic search and each
// quiz kind.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  chooserLists,
  filterTopics,
  isTimedMode,
  matchSubjectNames,
  questionsForCategory,
  questionsForMockCategory,
  questionsForTopic,
  questionsForWholeMock,
  reviewQuestions,
  shuffle,
  sortByCode,
  subjectNames,
  wholeMockEntryText,
  wholeMockSize,
} from '../../web/lib/question-selection.js';

/** A random source that replays the given values. */
const replay = (values) => {
  let i = 0;
  return () => values[i++];
};

const ids = (questions) => questions.map((q) => q.question_id);

/** A subject of 14 questions: 12 on Cells, 2 on Genetics, some in past papers. */
function subject() {
  const cells = { id: '1', name: 'Cells: Structure' };
  const genetics = { id: '2', name: 'genetics' };
  return Array.from({ length: 14 }, (_, i) => ({
    question_id: String(i + 1),
    topic_arr: i < 12 ? [cells] : [genetics, cells].slice(0, i === 13 ? 2 : 1),
    category: i % 5 === 0 ? 'GCE 2022 Paper 1' : i === 3 ? 'Exercise B' : i === 4 ? '' : null,
    _class: '5',
    ...(i === 2 ? { mock_category: 'M15 Revision' } : {}),
    ...(i === 6 ? { mock_category: 'M15 Revision', _class: '3' } : {}),
    ...(i === 7 ? { mock_category: 'M13 Other' } : {}),
  }));
}

test('shuffle: in place, same array, every permutation reachable exactly once', () => {
  const seen = new Set();
  for (let k0 = 0; k0 < 4; k0 += 1)
    for (let k1 = 0; k1 < 3; k1 += 1)
      for (let k2 = 0; k2 < 2; k2 += 1) {
        const array = ['a', 'b', 'c', 'd'];
        const draws = [(k0 + 0.5) / 4, (k1 + 0.5) / 3, (k2 + 0.5) / 2, 0.5];
        assert.equal(shuffle(array, replay(draws)), array);
        assert.deepEqual([...array].sort(), ['a', 'b', 'c', 'd']);
        seen.add(array.join(''));
      }
  // 24 draw sequences giving 24 different orders: the shuffle is uniform for a uniform source.
  assert.equal(seen.size, 24);
});

test('shuffle: the swap order of the algorithm', () => {
  const cases = [
    [[], [], []],
    [['x'], [0.9], ['x']],
    [[1, 2, 3], [0, 0, 0], [2, 3, 1]],
    [[1, 2, 3], [0.99, 0.99, 0], [1, 2, 3]],
  ];
  for (const [input, draws, output] of cases) assert.deepEqual(shuffle([...input], replay(draws)), output);
});

test('subject list: sorted by character code, searched as a case-free pattern', () => {
  const names = subjectNames({ physics: [], Biology: [], Chemistry: [], 'Further Mathematics': [], biology: [] });
  assert.deepEqual(names, ['Biology', 'Chemistry', 'Further Mathematics', 'biology', 'physics']);
  assert.deepEqual(subjectNames([]), []);
  assert.deepEqual(subjectNames(undefined), []);
  const cases = [
    ['Bio', ['Biology', 'biology']],
    ['', names],
    ['^ph', ['physics']],
    ['zzz', []],
    ['(', null],
  ];
  for (const [typed, result] of cases) assert.deepEqual(matchSubjectNames(names, typed), result, typed);
});

test('chooser lists: topics, categories and personalised mocks', () => {
  // The third character must be the question's own class: "M13 Other" on a class-5 question
  // is not offered, and the class-3 question's "M15 Revision" does not list it a second time.
  const cases = [
    ['a subject', subject(), ['Cells: Structure', 'genetics'], ['Exercise B', 'GCE 2022 Paper 1'], ['M15 Revision']],
    ['no topics', [{ topic_arr: [] }, {}], [], [], []],
    ['another class\'s mock', [{ mock_category: 'M15', _class: '3' }], [], [], []],
    ['empty and missing questions', [null, undefined, { category: 'P1' }], [], ['P1'], []],
  ];
  for (const [name, questions, topics, categories, mockCategories] of cases) {
    assert.deepEqual(chooserLists(questions), { topics, categories, mockCategories }, name);
  }
  assert.deepEqual(sortByCode(['b', 'B', 'a', 'Z']), ['B', 'Z', 'a', 'b']);
});

test('chooser lists are kept for a frozen subject only', () => {
  const frozen = Object.freeze(subject().map((q) => Object.freeze(q)));
  assert.equal(chooserLists(frozen), chooserLists(frozen));
  // An array that can change is read again at every call.
  const open = subject();
  assert.deepEqual(chooserLists(open).categories, ['Exercise B', 'GCE 2022 Paper 1']);
  open.push({ question_id: '15', topic_arr: [{ id: '3', name: 'Atoms' }], category: 'A Paper' });
  assert.deepEqual(chooserLists(open), {
    topics: ['Atoms', 'Cells: Structure', 'genetics'],
    categories: ['A Paper', 'Exercise B', 'GCE 2022 Paper 1'],
    mockCategories: ['M15 Revision'],
  });
});

test('malformed topic entries are skipped by the topic list, the search and the topic quiz', () => {
  const good = { id: '1', name: 'Cells' };
  const questions = [
    { question_id: '1', topic_arr: [null, good] },
    { question_id: '2', topic_arr: [{ id: '9' }, { id: '8', name: null }, { id: '7', name: 42 }, { name: '' }] },
    { question_id: '3', topic_arr: 'Cells' },
    { question_id: '4', topic_arr: null },
    { question_id: '5' },
    { question_id: '6', topic_arr: [good] },
  ];
  const { topics } = chooserLists(questions);
  assert.deepEqual(topics, ['Cells']);
  assert.deepEqual(filterTopics(topics, 'cel'), ['Cells']);
  assert.deepEqual(filterTopics(topics, undefined), ['Cells']);
  assert.deepEqual(ids(questionsForTopic(questions, 'Cells')), ['1', '6']);
  assert.deepEqual(questionsForTopic(questions, undefined), []);
});

test('topic search is a plain, case-free substring', () => {
  const topics = ['Cells: Structure', 'Genetics', 'Plants (C4)'];
  const cases = [
    ['cell', ['Cells: Structure']],
    ['', topics],
    ['(c4', ['Plants (C4)']],
    ['.', []],
  ];
  for (const [typed, result] of cases) assert.deepEqual(filterTopics(topics, typed), result, typed);
});

test('topic quiz: ten at most, stored order unless shuffled', () => {
  const questions = subject();
  assert.deepEqual(ids(questionsForTopic(questions, 'Cells: Structure')), ['1', '2', '3', '4', '5', '6', '7', '8', '9', '10']);
  assert.deepEqual(ids(questionsForTopic(questions, 'genetics')), ['13', '14']);
  assert.deepEqual(questionsForTopic(questions, 'Cells'), []);
  const shuffled = questionsForTopic(questions, 'Cells: Structure', { shuffled: true, random: () => 0 });
  assert.equal(shuffled.length, 10);
  assert.notDeepEqual(ids(shuffled), ['1', '2', '3', '4', '5', '6', '7', '8', '9', '10']);
  assert.deepEqual(ids(questions), ids(subject()), 'the subject keeps its order');
});

test('category and personalised mock quizzes take every match in stored order', () => {
  const questions = subject();
  assert.deepEqual(ids(questionsForCategory(questions, 'GCE 2022 Paper 1')), ['1', '6', '11']);
  // No class test here: the class-3 question joins its namesake.
  assert.deepEqual(ids(questionsForMockCategory(questions, 'M15 Revision')), ['3', '7']);
});

test('whole-subject mock: size from max, always shuffled, shuffles the subject itself', () => {
  const cases = [
    ['50', 8000, 50],
    ['5', 14, 5],
    ['50', 14, 50],
    [undefined, 14, 14],
    ['', 14, 14],
    ['0', 14, 14],
    ['ten', 14, 14],
    [' 7 ', 14, 7],
  ];
  for (const [max, available, size] of cases) assert.equal(wholeMockSize(max, available), size, String(max));

  const questions = subject();
  const mock = questionsForWholeMock(questions, '5', () => 0);
  assert.equal(mock.length, 5);
  assert.deepEqual(ids(mock), ids(questions).slice(0, 5));
  assert.notDeepEqual(ids(questions), ids(subject()));
  assert.equal(questionsForWholeMock(subject(), undefined).length, 14);
  assert.equal(wholeMockEntryText('Mock Mode', '50', 14), 'Mock Mode : 50 MCQs');
  assert.equal(wholeMockEntryText('Mock Mode', undefined, 14), 'Mock Mode : 14 MCQs');
});

test('review takes the attempt questions still present, in stored order', () => {
  assert.deepEqual(ids(reviewQuestions(subject(), ['9', '2', '99', 4])), ['2', '4', '9']);
});

test('timed modes: everything but the topic quiz', () => {
  const cases = [
    [null, false],
    [undefined, false],
    ['category', true],
    ['mock-category', true],
    ['country-mock', true],
    ['teacher-mock', true],
  ];
  for (const [mode, timed] of cases) assert.equal(isTimedMode(mode), timed, String(mode));
});
