import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  scoreFileText, readScoreFile, mergeScoreItem, isLearnerKey, attemptsIn, suggestedFileName,
} from '../../web/lib/score-file.js';

const attempt = (date, subject = 'Physics', topic = 'Waves') => ({
  _numerical_order: 1, _date: date, subject, topic,
  report: { class: 'Form 5', correct: ['q1'], wrong: [{ qn_id: 'q2', u_ans: 'b' }, { qn_id: 'q3' }], percentage: '33.33', date: new Date(date), time: '0 : 1 : 0', _numerical_order: 1, qns: ['q1', 'q2', 'q3'] },
});

const learner = { _key: '5', name: 'Ama Mensah', class: 'Form 5' };

const entry = (qn_id, step, due, last) => ({ subject: 'Physics', qn_id, step, due, last });
const schedule = (...items) => ({ format: 'qeta-review-1', items });

/** A file text with the given items, as another computer would have written it. */
const fileWith = (items, extra = {}) => JSON.stringify({ format: 'qeta-score-file', version: 1, saved: 1, learner: { _key: '5' }, items, ...extra });

test('a file carries the learner\'s own keys and reads back as the stored form', () => {
  const items = {
    uscore_status_5: [attempt(1000), attempt(2000, 'Biology', 'Review')],
    u_school_mock_5: [attempt(1000, 'Physics', 'Mock 1')],
    uquiz_count_5: 2,
    career_pledge_5: 'Nurse',
    review_schedule_5: schedule(entry('q2', 0, '2026-01-02', 1000)),
    notes_seen_5: { q2: true },
    uscore_status_15: [attempt(9)],
    uscore_status_7: [attempt(9)],
    userData: { _key: '5' },
    users: [],
    psuedo: [],
    u_teacher_mock_5: null,
  };
  const read = readScoreFile(scoreFileText(learner, items, 42));
  assert.equal(read.ok, true);
  assert.deepEqual(read.file.learner, learner);
  assert.equal(read.file.saved, 42);
  assert.deepEqual(Object.keys(read.file.items).sort(),
    ['career_pledge_5', 'notes_seen_5', 'review_schedule_5', 'u_school_mock_5', 'uquiz_count_5', 'uscore_status_5']);
  assert.deepEqual(read.file.items.review_schedule_5, items.review_schedule_5);
  // The marking date crosses the file as text and comes back a date.
  assert.ok(read.file.items.uscore_status_5[0].report.date instanceof Date);
  assert.deepEqual(read.file.items.uscore_status_5, items.uscore_status_5);
  assert.equal(attemptsIn(read.file), 2);
});

test('which store keys are a learner\'s own', () => {
  const cases = [
    ['uscore_status_5', '5', true],
    ['games_math_Anglophone_5', '5', true],
    ['review_schedule_5', '5', true],
    ['uscore_status_15', '5', false],
    ['uscore_status_5', '15', false],
    ['_5', '5', false],
    ['psuedo_users', 'users', false],
    ['qeta_content_marker', 'marker', false],
    ['userData', 'Data', false],
    ['../x_5', '5', false],
  ];
  for (const [key, learnerKey, expected] of cases) assert.equal(isLearnerKey(key, learnerKey), expected, `${key} of ${learnerKey}`);
});

test('a file that is not whole is refused, saying why', () => {
  const cases = [
    ['empty', '', 'not_json'],
    ['cut short', scoreFileText(learner, { uscore_status_5: [attempt(1)] }, 1).slice(0, 60), 'not_json'],
    ['another program\'s JSON', '{"name":"x"}', 'not_score_file'],
    ['the automatic backup', JSON.stringify({ format: 'qeta-scores-1', items: {} }), 'not_score_file'],
    ['a list', '[]', 'not_score_file'],
    ['a later version', fileWith({}, { version: 2 }), 'newer_version'],
    ['no version', fileWith({}, { version: undefined }), 'not_score_file'],
    ['no learner', fileWith({}, { learner: undefined }), 'no_learner'],
    ['a learner key that names a shared key', fileWith({}, { learner: { _key: 'x/../y' } }), 'no_learner'],
    ['items not an object', fileWith([]), 'not_score_file'],
    ['another learner\'s key', fileWith({ uscore_status_7: [] }), 'foreign_key', 'uscore_status_7'],
    ['a shared key', fileWith({ psuedo_users: [] }), 'foreign_key', 'psuedo_users'],
    ['an attempt without a subject', fileWith({ uscore_status_5: [attempt(1), { ...attempt(2), subject: '' }] }), 'bad_scores', 'uscore_status_5'],
    ['a score list that is not a list', fileWith({ uscore_status_5: { a: 1 } }), 'bad_scores', 'uscore_status_5'],
    ['a damaged mock list', fileWith({ u_country_mock_5: [{ _date: 'soon' }] }), 'bad_scores', 'u_country_mock_5'],
    ['a negative counter', fileWith({ uquiz_count_5: -3 }), 'bad_count', 'uquiz_count_5'],
    ['a counter in text', fileWith({ uquiz_count_5: '3' }), 'bad_count', 'uquiz_count_5'],
    ['a pledge that is a list', fileWith({ career_pledge_5: ['Nurse'] }), 'bad_pledge', 'career_pledge_5'],
    ['a review schedule of another form', fileWith({ review_schedule_5: { q1: { due: 3 } } }), 'bad_schedule', 'review_schedule_5'],
  ];
  for (const [name, text, fault, key] of cases) {
    const read = readScoreFile(text);
    assert.equal(read.ok, false, name);
    assert.equal(read.fault, fault, name);
    assert.equal(read.key, key, name);
  }
});

test('merging a file only adds: every stored attempt stays and none comes twice', () => {
  const mine = [attempt(1000), attempt(3000)];
  const cases = [
    { name: 'attempts the store lacks go in date order', key: 'uscore_status_5', stored: mine, incoming: [attempt(2000), attempt(1000), attempt(4000)], dates: [1000, 2000, 3000, 4000], added: 2 },
    { name: 'same date and subject, other topic: another attempt', key: 'uscore_status_5', stored: mine, incoming: [attempt(1000, 'Physics', 'Review')], dates: [1000, 1000, 3000], added: 1 },
    { name: 'an empty store takes the file', key: 'uscore_status_5', stored: null, incoming: [attempt(1000)], dates: [1000], added: 1 },
    { name: 'nothing new: the stored list itself', key: 'uscore_status_5', stored: mine, incoming: [attempt(3000), attempt(1000)], same: true },
    { name: 'a mock list keeps one attempt per exam', key: 'u_school_mock_5', stored: [attempt(1000, 'Physics', 'Mock 1')], incoming: [attempt(5000, 'Physics', 'Mock 1')], same: true },
  ];
  for (const c of cases) {
    const merged = mergeScoreItem(c.key, '5', c.stored, c.incoming);
    if (c.same) {
      assert.equal(merged.value, c.stored, c.name);
      assert.equal(merged.added, 0, c.name);
    } else {
      assert.deepEqual(merged.value.map((a) => a._date), c.dates, c.name);
      assert.equal(merged.added, c.added, c.name);
    }
  }
  // The stored attempts are the very same records, untouched.
  const merged = mergeScoreItem('uscore_status_5', '5', mine, [attempt(2000)]).value;
  assert.equal(merged[0], mine[0]);
  assert.equal(merged[2], mine[1]);
});

test('counters, pledges and keys of other kinds merge without losing what is stored', () => {
  const cases = [
    ['uquiz_count_5', 6, 4, 6],
    ['uquiz_count_5', 2, 4, 4],
    ['uquiz_count_5', null, 4, 4],
    ['career_pledge_5', 'Nurse', 'Pilot', 'Nurse'],
    ['career_pledge_5', null, 'Pilot', 'Pilot'],
    ['career_pledge_5', '', 'Pilot', 'Pilot'],
    ['career_pledge_5', null, null, null],
    ['notes_seen_5', null, { q1: { due: 3 } }, { q1: { due: 3 } }],
    ['notes_seen_5', { q1: { due: 9 } }, { q1: { due: 3 }, q2: { due: 4 } }, { q1: { due: 9 }, q2: { due: 4 } }],
    ['games_math_A_5', [{ s: 1 }, { s: 2 }], [{ s: 2 }, { s: 3 }, { s: 3 }], [{ s: 1 }, { s: 2 }, { s: 3 }]],
    ['notes_seen_5', 'odd', { q1: 1 }, 'odd'],
    // A review schedule: for each question, the entry of the later answer.
    ['review_schedule_5', null, schedule(entry('q1', 0, '2026-01-02', 1000)), schedule(entry('q1', 0, '2026-01-02', 1000))],
    ['review_schedule_5', schedule(entry('q1', 2, '2026-01-09', 5000), entry('q2', 0, '2026-01-03', 2000)),
      schedule(entry('q1', 0, '2026-01-02', 1000), entry('q2', 1, '2026-01-05', 3000), entry('q3', 0, '2026-01-02', 1000)),
      schedule(entry('q1', 2, '2026-01-09', 5000), entry('q2', 1, '2026-01-05', 3000), entry('q3', 0, '2026-01-02', 1000))],
  ];
  for (const [key, stored, incoming, expected] of cases) {
    assert.deepEqual(mergeScoreItem(key, '5', stored, incoming).value, expected, `${key}: ${JSON.stringify(stored)} + ${JSON.stringify(incoming)}`);
  }
  for (const [key, stored, incoming] of [
    ['notes_seen_5', { q1: { due: 9 } }, { q1: { due: 1 } }],
    ['review_schedule_5', schedule(entry('q1', 2, '2026-01-09', 5000)), schedule(entry('q1', 0, '2026-01-02', 1000))],
  ]) {
    assert.equal(mergeScoreItem(key, '5', stored, incoming).value, stored, `${key}: nothing new gives the stored value itself`);
  }
});

test('the offered file name is safe on every file system', () => {
  const day = new Date(2026, 0, 5);
  assert.equal(suggestedFileName({ name: 'Ama Mensah' }, day), 'qeta-scores-Ama-Mensah-2026-01-05.json');
  assert.equal(suggestedFileName({ name: 'Élodie / N\'Guessan:*' }, day), 'qeta-scores-Elodie-N-Guessan-2026-01-05.json');
  assert.equal(suggestedFileName({}, day), 'qeta-scores-learner-2026-01-05.json');
  assert.equal(suggestedFileName({ name: '///' }, day), 'qeta-scores-learner-2026-01-05.json');
});
