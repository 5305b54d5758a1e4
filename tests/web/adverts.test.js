// The adverts swiper's content: which adverts a subject gets and how many slides a window width
// shows.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { selectAdverts, slidesPerView } from '../../web/lib/adverts.js';

const subjects = [{ id: '11', name: 'Biology' }, { id: '12', name: 'Chemistry' }, { name: 'Nameless' }];
const adverts = [
  { text: 'bio', subject: '["11"]' },
  { text: 'both', subject: '["11","12"]' },
  { text: 'number id', subject: '[11]' },
  { text: 'none' },
  { text: 'broken', subject: '[11' },
];

test('adverts are chosen by the subject identifier, exactly and type included', () => {
  const cases = [
    [null, ['bio', 'both', 'number id', 'none', 'broken']],
    ['Biology', ['bio', 'both']],
    ['Chemistry', ['both']],
  ];
  for (const [name, texts] of cases) assert.deepEqual(selectAdverts(adverts, subjects, name).map((a) => a.text), texts);
});

test('an unknown subject, or one without an id, leaves the swiper as it is', () => {
  assert.equal(selectAdverts(adverts, subjects, 'History'), null);
  assert.equal(selectAdverts(adverts, subjects, 'Nameless'), null);
  assert.equal(selectAdverts(adverts, undefined, 'Biology'), null);
});

test('slides per view follow the smallest listed width at or above the window width', () => {
  const cases = [[320, 1], [400, 1], [480, 1], [600, 2], [640, 2], [700, 3], [1300, 3], [1500, 5], [2001, 1]];
  for (const [width, expected] of cases) assert.equal(slidesPerView(width), expected, `width ${width}`);
});
