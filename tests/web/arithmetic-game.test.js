// The arithmetic game's rules: levels from the score, the sums each level draws, judging answers,
// the run list.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  GAME_LEVELS,
  appendRun,
  drawSum,
  expectedAnswer,
  gameStoreKey,
  isCorrectAnswer,
  levelForScore,
  needsRoundingHint,
  runRecord,
  sumText,
} from '../../web/lib/arithmetic-game.js';
import { seededRandom } from '../support/seeded-random.mjs';

const replay = (values) => {
  let i = 0;
  return () => values[i++];
};

test('level from score: the highest threshold reached', () => {
  const cases = [
    [0, 0],
    [9, 0],
    [10, 1],
    [24, 1],
    [25, 2],
    [49, 2],
    [50, 3],
    [74, 3],
    [75, 4],
    [500, 4],
  ];
  for (const [score, level] of cases) assert.equal(levelForScore(score), level, String(score));
});

test('level table: ranges and operations, level 4 keeps all four with 0 to 198', () => {
  const cases = [
    [0, 9, '+'],
    [1, 24, '+-'],
    [2, 49, '+-*'],
    [3, 98, '+-*/'],
    [4, 198, '+-*/'],
  ];
  for (const [level, bound, ops] of cases) {
    assert.equal(GAME_LEVELS[level].bound, bound, `level ${level}`);
    assert.equal(GAME_LEVELS[level].operations.join(''), ops, `level ${level}`);
    assert.equal(needsRoundingHint(level), ops.includes('/'), `level ${level}`);
  }
});

test('drawSum at the edges of the random source', () => {
  const cases = [
    // level, draws (operation, a, b), sum
    [0, [0, 0, 0], { a: 0, op: '+', b: 0 }],
    [0, [0.999, 0.999, 0.999], { a: 9, op: '+', b: 9 }],
    [1, [0.5, 0.2, 0.99], { a: 5, op: '-', b: 24 }],
    [2, [0.9, 0.5, 0.5], { a: 25, op: '*', b: 25 }],
    [3, [0.99, 0, 0], { a: 0, op: '/', b: 1 }],
    [3, [0.99, 0.999, 0.9999], { a: 98, op: '/', b: 98 }],
    [4, [0.99, 0.9999, 0], { a: 198, op: '/', b: 1 }],
    [4, [0, 0.9999, 0.9999], { a: 198, op: '+', b: 198 }],
  ];
  for (const [level, draws, sum] of cases) assert.deepEqual(drawSum(level, replay(draws)), sum, `level ${level} ${draws}`);
  assert.throws(() => drawSum(5), RangeError);
});

test('ten thousand draws per level stay in range, never divide by zero, give whole answers', () => {
  const random = seededRandom(20241214);
  for (let level = 0; level < GAME_LEVELS.length; level += 1) {
    const { bound, operations } = GAME_LEVELS[level];
    const seen = new Set();
    for (let i = 0; i < 10000; i += 1) {
      const sum = drawSum(level, random);
      seen.add(sum.op);
      assert.ok(sum.a >= 0 && sum.a <= bound && sum.b >= 0 && sum.b <= bound, `level ${level}: ${sumText(sum)}`);
      if (sum.op === '/') assert.notEqual(sum.b, 0, `level ${level}: ${sumText(sum)}`);
      assert.ok(Number.isInteger(expectedAnswer(sum)), `level ${level}: ${sumText(sum)}`);
    }
    assert.deepEqual([...seen].sort(), [...operations].sort(), `level ${level} uses all its operations`);
  }
});

test('expected answer: nearest whole number, halves up', () => {
  const cases = [
    [7, '/', 2, 4],
    [1, '/', 3, 0],
    [2, '/', 3, 1],
    [5, '/', 2, 3],
    [1, '/', 2, 1],
    [3, '-', 7, -4],
    [0, '-', 0, 0],
    [98, '*', 98, 9604],
    [198, '/', 197, 1],
    [9, '+', 9, 18],
  ];
  for (const [a, op, b, answer] of cases) assert.equal(expectedAnswer({ a, op, b }), answer, `${a} ${op} ${b}`);
  assert.ok(Object.is(expectedAnswer({ a: -1, op: '/', b: 2 }), 0), '-0.5 rounds to a plain 0');
});

test('judging the typed answer', () => {
  const cases = [
    ['-4', -4, true],
    [' 4 ', 4, true],
    ['4', -4, false],
    ['', 0, true],
    ['   ', 0, true],
    ['', 1, false],
    ['4.0', 4, true],
    ['four', 4, false],
    ['4 4', 44, false],
  ];
  for (const [typed, expected, right] of cases) assert.equal(isCorrectAnswer(typed, expected), right, JSON.stringify(typed));
});

test('run record, its store key and the growing run list', () => {
  const now = new Date(2024, 11, 14, 9, 5, 7).getTime();
  assert.deepEqual(runRecord(2, now), { time: '9:5:7 12/14/2024', score: 2, timestamp: now });
  assert.equal(gameStoreKey({ system: '2' }, '5'), 'games_math_2_5');
  const first = runRecord(0, now);
  assert.deepEqual(appendRun(undefined, first), [first]);
  assert.deepEqual(appendRun([first], first), [first, first]);
  assert.equal(sumText({ a: 7, op: '/', b: 2 }), '7 / 2');
});
