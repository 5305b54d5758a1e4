// Per-subject averages and the best and weakest subjects of the home introduction.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { statsAnalysis, attemptMark } from '../../web/lib/stats.js';

const attempt = (subject, percentage) => ({ subject, report: { percentage } });

test('averages per subject in order of first appearance; best and weakest from them', () => {
  const analysis = statsAnalysis([attempt('Biology', '40'), attempt('Physics', '80'), attempt('Biology', '60')]);
  assert.equal(analysis.count, 3);
  assert.deepEqual(analysis.result, [{ subj: 'Biology', mark: 50 }, { subj: 'Physics', mark: 80 }]);
  assert.equal(analysis.best.subj, 'Physics');
  assert.equal(analysis.worse.subj, 'Biology');
});

test('on equal averages the later subject is best and the earlier weakest', () => {
  const analysis = statsAnalysis([attempt('Chemistry', '70'), attempt('History', '70'), attempt('2', '70')]);
  assert.deepEqual(analysis.result.map((r) => r.subj), ['Chemistry', 'History', '2']);
  assert.equal(analysis.best.subj, '2');
  assert.equal(analysis.worse.subj, 'Chemistry');
});

test('a percentage that is not a number counts as 0; no list gives false', () => {
  assert.equal(attemptMark(attempt('Biology', 'NaN')), 0);
  assert.equal(attemptMark({ subject: 'Biology' }), 0);
  assert.deepEqual(statsAnalysis([attempt('Biology', 'NaN'), attempt('Biology', '50')]).result, [{ subj: 'Biology', mark: 25 }]);
  assert.equal(statsAnalysis(null), false);
  assert.equal(statsAnalysis(undefined), false);
});
