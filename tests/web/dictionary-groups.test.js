// The reference dictionary grouped by subject, malformed entries left out.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { groupBySubject } from '../../web/lib/dictionary-groups.js';

test('entries of subjects A, B, A give two groups, A first with both its entries in order', () => {
  const entries = [
    { word: 'Cell', meaning: 'Unit of life', subject: 'Biology' },
    { word: 'Atom', meaning: 'Smallest particle', subject: 'Chemistry' },
    { word: 'Tissue', meaning: 'Group of cells', subject: 'Biology' },
  ];
  assert.deepEqual(groupBySubject(entries), [
    { subject: 'Biology', subject_data: [
      { subject: 'Biology', word: 'Cell', meaning: 'Unit of life' },
      { subject: 'Biology', word: 'Tissue', meaning: 'Group of cells' },
    ] },
    { subject: 'Chemistry', subject_data: [{ subject: 'Chemistry', word: 'Atom', meaning: 'Smallest particle' }] },
  ]);
});

test('an empty or malformed dictionary gives no groups and skips non-records', () => {
  const cases = [[[], []], [undefined, []], ['words', []], [[null, 3], []],
    [[{ word: 'Verb' }], [{ subject: '', subject_data: [{ subject: '', word: 'Verb', meaning: '' }] }]]];
  for (const [entries, groups] of cases) assert.deepEqual(groupBySubject(entries), groups);
});
