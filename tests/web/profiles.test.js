// The stored profile list: appending, refreshing the active learner's entry, and the switcher's
// labels.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { appendToProfileList, refreshProfileList, profilesOf, switcherLabel } from '../../web/lib/profiles.js';

const f3 = { _key: '3', user: { name: 'Form 3' }, imgs: [1] };
const f5 = { _key: '5', user: { name: 'Form 5' }, imgs: [2] };

test('appending keeps keyed entries in order, drops unkeyed ones and allows duplicates', () => {
  const cases = [
    [null, f5, [f5]],
    ['not a list', f5, [f5]],
    [[], f5, [f5]],
    [[f3, { name: 'no key' }, null], f5, [f3, f5]],
    [[f3, f5], f5, [f3, f5, f5]],
  ];
  for (const [list, record, expected] of cases) assert.deepEqual(appendToProfileList(list, record), expected);
});

test('the refresh replaces every entry of the key with the record plus career and quiz', () => {
  const record = { ...f5, user: { name: 'Form 5 (renamed)' } };
  const refreshed = refreshProfileList([f3, f5, f5], record, null, [{ subject: 'Biology' }]);
  assert.deepEqual(refreshed[0], f3);
  for (const entry of refreshed.slice(1)) {
    assert.deepEqual(entry, { ...record, career: null, quiz: [{ subject: 'Biology' }] });
  }
  assert.deepEqual(refreshed[1].imgs, [2], 'pictures are kept');
});

test('a record not in the list leaves it unchanged; nothing to refresh gives null', () => {
  assert.deepEqual(refreshProfileList([f3], f5, null, null), [f3]);
  assert.equal(refreshProfileList(null, f5, null, null), null);
  assert.equal(refreshProfileList([f3], null, null, null), null);
});

test('profiles keep member order; a nameless learner is labelled by key', () => {
  assert.deepEqual(profilesOf({ f3, f5 }).map((p) => p._key), ['3', '5']);
  assert.deepEqual(profilesOf(undefined), []);
  assert.equal(switcherLabel(f3), 'Form 3');
  assert.equal(switcherLabel({ _key: '9', user: { name: '' } }), 'User 9');
});
