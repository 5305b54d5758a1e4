// The mental-arithmetic teaser's rules: levels, drawing a sum, the expected answer, judging the
// typed answer and the record kept of a finished run.

import { gameRunTime } from './date-format.js';

/**
 * Operand bound (inclusive, from 0) and operations per level. Level 4 (75 points and more)
 * keeps every operation and doubles the range.
 */
export const GAME_LEVELS = Object.freeze(
  [
    { bound: 9, operations: ['+'] },
    { bound: 24, operations: ['+', '-'] },
    { bound: 49, operations: ['+', '-', '*'] },
    { bound: 98, operations: ['+', '-', '*', '/'] },
    { bound: 198, operations: ['+', '-', '*', '/'] },
  ].map((level) => Object.freeze({ ...level, operations: Object.freeze(level.operations) })),
);

/** Points needed for each level above 0, highest first. */
const LEVEL_THRESHOLDS = Object.freeze([
  [75, 4],
  [50, 3],
  [25, 2],
  [10, 1],
]);

/**
 * The level a run plays at after reaching `score` points.
 * @param {number} score
 * @returns {number} 0 to 4
 */
export function levelForScore(score) {
  const reached = LEVEL_THRESHOLDS.find(([points]) => score >= points);
  return reached ? reached[1] : 0;
}

/**
 * @typedef {{a: number, op: '+' | '-' | '*' | '/', b: number}} Sum
 */

/**
 * Draws a sum of the level: the operation first, then both operands, all uniformly. A divisor
 * is drawn from 1 up, so no question divides by zero.
 * @param {number} level 0 to 4
 * @param {() => number} [random] uniform in [0, 1)
 * @returns {Sum}
 * @throws {RangeError} for a level outside the table
 */
export function drawSum(level, random = Math.random) {
  const rules = GAME_LEVELS[level];
  if (!rules) throw new RangeError(`arithmetic game: no level ${level}`);
  const op = rules.operations[Math.floor(random() * rules.operations.length)];
  const a = Math.floor(random() * (rules.bound + 1));
  const b = op === '/' ? 1 + Math.floor(random() * rules.bound) : Math.floor(random() * (rules.bound + 1));
  return { a, op, b };
}

/**
 * The answer expected for a sum: its value rounded to the nearest whole number, halves up
 * (7 / 2 is 4, 1 / 3 is 0, 3 - 7 is -4).
 * @param {Sum} sum
 * @returns {number}
 */
export function expectedAnswer({ a, op, b }) {
  const value = { '+': a + b, '-': a - b, '*': a * b, '/': a / b }[op];
  if (value === undefined) throw new RangeError(`arithmetic game: unknown operation ${op}`);
  // + 0 turns Math.round's -0 (from -0.5 up to 0) into a plain 0.
  return Math.round(value) + 0;
}

/**
 * Whether the typed text is the expected answer: blanks around it are ignored and an empty
 * answer reads as 0.
 * @param {unknown} typed
 * @param {number} expected
 */
export function isCorrectAnswer(typed, expected) {
  const text = String(typed ?? '').trim();
  return (text === '' ? 0 : Number(text)) === expected;
}

/**
 * Whether the question carries the rounding hint: the levels that divide.
 * @param {number} level
 */
export function needsRoundingHint(level) {
  return Boolean(GAME_LEVELS[level] && GAME_LEVELS[level].operations.includes('/'));
}

/**
 * The sum as the dialog shows it ("7 / 2").
 * @param {Sum} sum
 */
export function sumText({ a, op, b }) {
  return `${a} ${op} ${b}`;
}

/**
 * Store key of the learner's run list.
 * @param {{system?: string}} user the learner profile
 * @param {string} key the learner key
 */
export function gameStoreKey(user, key) {
  return `games_math_${user.system}_${key}`;
}

/**
 * The record of a finished run.
 * @param {number} score points of the run
 * @param {number} now end of the run, ms since 1970
 * @returns {{time: string, score: number, timestamp: number}}
 */
export function runRecord(score, now) {
  return { time: gameRunTime(now), score, timestamp: now };
}

/**
 * The run list with a record appended (a new list when none was stored).
 * @param {unknown} list
 * @param {object} record
 */
export function appendRun(list, record) {
  return Array.isArray(list) ? [...list, record] : [record];
}
