// The tutors page: subscriptions, which tutors show, and what a badge click leads to.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { jsonList, subscriptionCheck, subscriptions, tutorsForDisplay } from '../../web/lib/tutors.js';

const section = {
  Biology: [
    { id: '31', username: 'Mbah', teachers_students: null },
    { id: '32', username: 'Ngo', teachers_students: '["5","8"]' },
  ],
  Physics: [{ id: 41, username: 'Tabi', teachers_students: '[]' }],
};
const subjects = [
  { id: '11', name: 'Biology' },
  { id: '13', name: 'Physics' },
];
const user = { _key: '5', name: 'Form 5', subscribed: '[{"subject":"13","teacher":"41"}]' };

test('jsonList and subscriptions: JSON texts of lists, anything else empty', () => {
  const cases = [
    ['["5","8"]', ['5', '8']],
    [null, []],
    ['', []],
    ['{"a":1}', []],
    ['[1,', []],
  ];
  for (const [text, expected] of cases) assert.deepEqual(jsonList(text), expected, String(text));
  assert.deepEqual(subscriptions({ subscribed: '[{"subject":13,"teacher":41},null,"x"]' }), [{ subject: '13', teacher: '41' }]);
  assert.deepEqual(subscriptions({}), []);
});

test('tutorsForDisplay: only the subscribed tutor is taken, names as text', () => {
  assert.deepEqual(tutorsForDisplay(section, user), {
    Biology: [
      { id: '31', username: 'Mbah', taken: false },
      { id: '32', username: 'Ngo', taken: false },
    ],
    Physics: [{ id: '41', username: 'Tabi', taken: true }],
  });
  const hostile = tutorsForDisplay({ '<i>Art</i>': [{ id: '1"x', username: '<script>alert(1)</script>' }] }, {});
  assert.deepEqual(hostile, { '&lt;i&gt;Art&lt;/i&gt;': [{ id: '1&quot;x', username: '&lt;script&gt;alert(1)&lt;/script&gt;', taken: false }] });
  for (const none of [undefined, null, [], 'x']) assert.deepEqual(tutorsForDisplay(none, user), {}, String(none));
  assert.equal(section.Biology[0].taken, undefined, 'the profile is not marked');
});

test('subscriptionCheck: what a badge click leads to, in order', () => {
  const click = { section, subjects, user: { _key: '5' }, learnerKey: '5', subjectName: 'Biology', tutorId: '31' };
  const cases = [
    ['a free tutor', {}, 'ask'],
    ['a subject the learner does not follow', { subjectName: 'Chemistry' }, 'no-subject'],
    ['a subject without a record, even with tutors', { subjects: [{ id: '13', name: 'Physics' }] }, 'no-subject'],
    ['a tutor not in the list', { tutorId: '99' }, 'no-tutor'],
    ['a tutor who already teaches the learner', { tutorId: '32' }, 'already-subscribed'],
    ['another learner of that tutor', { tutorId: '32', learnerKey: '6' }, 'ask'],
    ['any tutor of a subscribed subject', { subjectName: 'Physics', tutorId: '41', user }, 'already-subscribed'],
    ['a subscription elsewhere does not block', { user }, 'ask'],
    ['a numeric tutor id matches its text', { subjectName: 'Physics', tutorId: '41' }, 'ask'],
  ];
  for (const [name, change, kind] of cases) assert.equal(subscriptionCheck({ ...click, ...change }).kind, kind, name);
  const asked = subscriptionCheck(click);
  assert.deepEqual([asked.tutor, asked.subjectId], [section.Biology[0], '11']);
});
