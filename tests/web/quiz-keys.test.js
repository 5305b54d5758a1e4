// Keys of a running quiz.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { quizKeyAction } from '../../web/lib/quiz-keys.js';

test('digits and letters pick a displayed choice, arrows move between questions, other keys do nothing', () => {
  const cases = [
    ['1', { pick: 0 }], ['4', { pick: 3 }], ['a', { pick: 0 }], ['D', { pick: 3 }], ['c', { pick: 2 }],
    ['ArrowDown', { move: 1 }], ['ArrowRight', { move: 1 }], ['ArrowUp', { move: -1 }], ['ArrowLeft', { move: -1 }],
    ['0', null], ['5', null], ['e', null], ['Enter', null], [' ', null], ['Tab', null], ['12', null], ['ab', null], ['', null], [undefined, null],
  ];
  for (const [key, expected] of cases) assert.deepEqual(quizKeyAction(key), expected, String(key));
});
