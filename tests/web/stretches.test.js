import { test } from 'node:test';
import assert from 'node:assert/strict';
import { stretchAt } from '../../web/ui/stretches.js';

test('the stretch drawn covers the screen and a margin each side, within the list', () => {
  const at = { top: 100, screen: 700, rowHeight: 50, count: 1000, beyond: 10 };
  const cases = [
    ['at the top: from the first row', { scrollTop: 0 }, { first: 0, last: 24 }],
    ['above the rows (a header on screen)', { scrollTop: 40 }, { first: 0, last: 24 }],
    ['scrolled into the list', { scrollTop: 100 + 50 * 300 }, { first: 290, last: 324 }],
    ['at the end: up to the last row', { scrollTop: 100 + 50 * 990 }, { first: 980, last: 1000 }],
    ['past the end (the spacers were too tall): the last rows', { scrollTop: 100 + 50 * 2000 }, { first: 990, last: 1000 }],
    ['a short list', { scrollTop: 0, count: 5 }, { first: 0, last: 5 }],
  ];
  for (const [what, change, expected] of cases) assert.deepEqual(stretchAt({ ...at, ...change }), expected, what);
});
