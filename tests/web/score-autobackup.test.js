import { test } from 'node:test';
import assert from 'node:assert/strict';
import { backupText, readBackup, mergeBackedUp, isBackedUp } from '../../web/lib/score-autobackup.js';

const attempt = (date, subject = 'Physics', topic = 'Waves') => ({
  _numerical_order: 1, _date: date, subject, topic,
  report: { class: 'Form 5', correct: ['q1'], wrong: [{ qn_id: 'q2', u_ans: 'b' }], percentage: '50.00', date: new Date(date), time: '0 : 1 : 0', _numerical_order: 1, qns: ['q1', 'q2'] },
});

test('a backup carries only the learner\'s score keys and reads back', () => {
  const items = {
    uscore_status_5: [attempt(1000)],
    u_school_mock_5: [attempt(1000, 'Physics', 'Mock 1')],
    uquiz_count_5: 3,
    userData: { huge: true },
    users: [],
    psuedo: [],
    uscore_status_7: null,
  };
  const read = readBackup(backupText(items, 42));
  assert.equal(read.saved, 42);
  assert.deepEqual(Object.keys(read.items).sort(), ['u_school_mock_5', 'uquiz_count_5', 'uscore_status_5']);
  assert.equal(isBackedUp('u_teacher_mock_x'), true);
  assert.equal(isBackedUp('games_math_a_5'), false);
});

test('texts that are not backups of this format read as nothing', () => {
  for (const text of ['', 'not json', 'null', '[]', '{"format":"other","items":{}}', '{"format":"qeta-scores-1","items":[]}', undefined]) {
    assert.equal(readBackup(text), null, String(text));
  }
});

test('merging a backup keeps every stored attempt and adds only the missing ones', () => {
  const mine = [attempt(1000), attempt(3000)];
  const cases = [
    { name: 'adds an attempt the store lacks, in date order', stored: mine, backedUp: [attempt(2000), attempt(1000)], dates: [1000, 2000, 3000] },
    { name: 'an empty store takes the backup', stored: null, backedUp: [attempt(1000)], dates: [1000] },
    { name: 'nothing new: the stored list itself', stored: mine, backedUp: [attempt(1000)], same: true },
    { name: 'a malformed backup changes nothing', stored: mine, backedUp: [{ junk: 1 }], same: true },
    { name: 'a stored value that is not a list is left alone', stored: 'odd', backedUp: [attempt(1000)], same: true },
  ];
  for (const c of cases) {
    const merged = mergeBackedUp('uscore_status_5', c.stored, c.backedUp);
    if (c.same) assert.equal(merged, c.stored, c.name);
    else assert.deepEqual(merged.map((a) => a._date), c.dates, c.name);
  }
  // A mock list keeps one attempt per exam.
  const mock = [attempt(1000, 'Physics', 'Mock 1')];
  assert.equal(mergeBackedUp('u_country_mock_5', mock, [attempt(5000, 'Physics', 'Mock 1')]), mock);
});

test('a quiz counter never goes down', () => {
  const cases = [[null, 4, 4], [6, 4, 6], [2, 4, 4], [3, 'x', 3], [3, -1, 3]];
  for (const [stored, backedUp, expected] of cases) {
    assert.equal(mergeBackedUp('uquiz_count_5', stored, backedUp), expected, `${stored} + ${backedUp}`);
  }
});
