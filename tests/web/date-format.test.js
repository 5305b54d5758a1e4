// The unpadded local date texts of the score lists and the game runs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameRunTime, qetaDateFormat } from '../../web/lib/date-format.js';

// Local moments, so the cases hold in any time zone.
const at = (...parts) => new Date(...parts).getTime();

test('qetaDateFormat: day/month/year | hours:minutes, unpadded, local time', () => {
  const cases = [
    [at(2024, 2, 3, 9, 5), '3/3/2024 | 9:5'],
    [at(2024, 11, 31, 23, 59, 59), '31/12/2024 | 23:59'],
    [at(2025, 0, 1, 0, 0), '1/1/2025 | 0:0'],
    [String(at(2024, 2, 3, 9, 5)), '3/3/2024 | 9:5'],
    [new Date(2024, 2, 3, 9, 5), '3/3/2024 | 9:5'],
    [undefined, ''],
    ['soon', ''],
  ];
  for (const [date, text] of cases) assert.equal(qetaDateFormat(date), text, String(date));
});

test('gameRunTime: hours:minutes:seconds month/day/year, unpadded, local time', () => {
  const cases = [
    [at(2024, 11, 14, 9, 5, 7), '9:5:7 12/14/2024'],
    [at(2024, 0, 2, 0, 0, 0), '0:0:0 1/2/2024'],
    [at(2024, 9, 10, 13, 40, 59), '13:40:59 10/10/2024'],
    [null, ''],
  ];
  for (const [date, text] of cases) assert.equal(gameRunTime(date), text, String(date));
});
