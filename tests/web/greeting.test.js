// The home greeting by time of day and the pauses of the typing animation.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { greetingKey, typingPause } from '../../web/lib/greeting.js';

test('the greeting changes at noon and at six in the evening', () => {
  const cases = [[0, 'morning_greet'], [11, 'morning_greet'], [12, 'afternoon_greet'], [17, 'afternoon_greet'],
    [18, 'evening_greet'], [23, 'evening_greet']];
  for (const [hour, key] of cases) assert.equal(greetingKey(hour), key, `hour ${hour}`);
});

test('typing pauses stay within 20-120 ms between characters and 20-170 ms after the last', () => {
  const cases = [[0, false, 20], [0.5, false, 70], [0.999, false, 119.9], [0, true, 20], [0.999, true, 169.85]];
  for (const [r, last, expected] of cases) assert.ok(Math.abs(typingPause(r, last) - expected) < 1e-9, `${r} ${last}`);
});
