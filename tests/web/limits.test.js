// Reading an overlay or dialog time limit from what a caller passes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { limitMs } from '../../web/lib/limits.js';

test('empty limits leave the overlay up; numbers and numeric texts count as milliseconds', () => {
  const cases = [[undefined, null], [null, null], [0, null], ['', null], [false, null],
    [20000, 20000], ['1000', 1000], [1.5, 1.5], ['soon', 0]];
  for (const [time, expected] of cases) assert.equal(limitMs(time), expected, `time ${String(time)}`);
});
