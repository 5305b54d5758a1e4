import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  COUNTDOWN_SECONDS,
  attemptTimeText,
  clockMarkup,
  clockText,
  correct_category_time,
  countDownStart,
  countUpStart,
  formatElapsed,
  parseClockText,
  tickDown,
  tickUp,
} from '../../web/lib/quiz-clock.js';

const inRange = ({ minutes, seconds }) => minutes >= 0 && minutes <= 59 && seconds >= 0 && seconds <= 59;

test('count-up over three hours: 60-tick minutes, never a displayed 60, text holds the true time', () => {
  let clock = countUpStart();
  for (let tick = 1; tick <= 3 * 3600 + 5; tick += 1) {
    clock = tickUp(clock);
    assert.ok(inRange(clock), `tick ${tick}: ${clockText(clock)}`);
    assert.equal(formatElapsed(tick), clockText(clock).replace(/\s+/g, ' ').trim(), `tick ${tick}`);
  }
  assert.deepEqual(clock, { hours: 3, minutes: 0, seconds: 5 });
});

test('count-up milestones', () => {
  const cases = [
    [1, ' 0  :  0  :  1'],
    [59, ' 0  :  0  :  59'],
    [60, ' 0  :  1  :  0'],
    [3599, ' 0  :  59  :  59'],
    [3600, ' 1  :  0  :  0'],
    [3661, ' 1  :  1  :  1'],
  ];
  for (const [ticks, text] of cases) {
    let clock = countUpStart();
    for (let i = 0; i < ticks; i += 1) clock = tickUp(clock);
    assert.equal(clockText(clock), text, `${ticks} ticks`);
  }
});

test('countdown: starts at 1 : 0 : 0, expires exactly once at 3,600 s, never below zero', () => {
  let clock = countDownStart();
  assert.deepEqual(clock, { hours: 1, minutes: 0, seconds: 0 });
  const expiries = [];
  for (let tick = 1; tick <= 5000; tick += 1) {
    const step = tickDown(clock);
    clock = step.clock;
    if (step.expired) expiries.push(tick);
    assert.ok(inRange(clock) && clock.hours >= 0, `tick ${tick}: ${clockText(clock)}`);
    if (tick <= COUNTDOWN_SECONDS) {
      // Marking at any tick stores the time actually spent.
      assert.equal(correct_category_time(clockText(clock)), formatElapsed(tick), `tick ${tick}`);
    }
  }
  assert.deepEqual(expiries, [3600]);
  assert.deepEqual(clock, { hours: 0, minutes: 0, seconds: 0 });
});

test('countdown display after a few ticks', () => {
  const cases = [
    [1, ' 0  :  59  :  59'],
    [60, ' 0  :  59  :  0'],
    [61, ' 0  :  58  :  59'],
    [3599, ' 0  :  0  :  1'],
    [3600, ' 0  :  0  :  0'],
  ];
  for (const [ticks, text] of cases) {
    let clock = countDownStart();
    for (let i = 0; i < ticks; i += 1) clock = tickDown(clock).clock;
    assert.equal(clockText(clock), text, `${ticks} ticks`);
  }
});

test('correct_category_time turns the frozen countdown into elapsed time', () => {
  const cases = [
    [' 0  :  59  :  59', '0 : 0 : 1'],
    [' 0  :  58  :  0', '0 : 2 : 0'],
    [' 0  :  0  :  0', '1 : 0 : 0'],
    ['1 : 0 : 0', '0 : 0 : 0'],
    ['0:30:15', '0 : 29 : 45'],
    // Marked before the first tick: the element still holds its placeholder.
    ['TICKER', '0 : 0 : 0'],
    ['', '0 : 0 : 0'],
    ['NaN : NaN : NaN', '0 : 0 : 0'],
    ['0 : -1 : 0', '0 : 0 : 0'],
    ['0 : 1', '0 : 0 : 0'],
  ];
  for (const [text, elapsed] of cases) assert.equal(correct_category_time(text), elapsed, JSON.stringify(text));
});

test('attempt time: untimed keeps the shown text, timed stores elapsed, no clock stores zero', () => {
  const cases = [
    [' 0  :  1  :  5', false, ' 0  :  1  :  5'],
    ['TICKER', false, '0 : 0 : 0'],
    ['TICKER', true, '0 : 0 : 0'],
    [' 0  :  0  :  0', true, '1 : 0 : 0'],
    [' 0  :  59  :  30', true, '0 : 0 : 30'],
  ];
  for (const [text, timed, stored] of cases) assert.equal(attemptTimeText(text, timed), stored, `${text} ${timed}`);
});

test('clock markup and the text it freezes to', () => {
  const clock = { hours: 0, minutes: 7, seconds: 9 };
  assert.equal(clockMarkup(clock), '<span> 0 </span> : <span> 7 </span> : <span> 9</span>');
  assert.equal(clockMarkup(clock).replace(/<[^>]+>/g, ''), clockText(clock));
  assert.deepEqual(parseClockText(clockText(clock)), clock);
});
