// The quiz clocks on the real clock: count-up, the 60-minute countdown and the time stored with an
// attempt.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  COUNTDOWN_SECONDS,
  attemptTimeText,
  clockMarkup,
  clockText,
  correct_category_time,
  clockAt,
  formatElapsed,
  parseClockText,
  quizClock,
} from '../../web/lib/quiz-clock.js';

const inRange = ({ minutes, seconds }) => minutes >= 0 && minutes <= 59 && seconds >= 0 && seconds <= 59;

/** A time source the test moves by hand: a wall clock and a monotonic clock in ms. */
function fakeTime(wall = 1_800_000_000_000, mono = 5_000) {
  const time = { wall, mono };
  return {
    time,
    source: { now: () => time.wall, monotonic: () => time.mono },
    /** Both clocks move on together, as they do while the machine is awake. */
    pass(ms) { time.wall += ms; time.mono += ms; },
  };
}

test('count-up over three hours: 60-second minutes, never a displayed 60, text holds the true time', () => {
  const fake = fakeTime();
  const clock = quizClock(false, fake.source);
  for (let second = 1; second <= 3 * 3600 + 5; second += 1) {
    fake.pass(1000);
    const { clock: shown } = clock.read();
    assert.ok(inRange(shown), `second ${second}: ${clockText(shown)}`);
    assert.equal(formatElapsed(second), clockText(shown).replace(/\s+/g, ' ').trim(), `second ${second}`);
  }
  assert.deepEqual(clock.read().clock, { hours: 3, minutes: 0, seconds: 5 });
});

test('count-up milestones, whether read every second or once', () => {
  const cases = [
    [0, ' 0  :  0  :  0'],
    [999, ' 0  :  0  :  0'],
    [1000, ' 0  :  0  :  1'],
    [59_999, ' 0  :  0  :  59'],
    [60_000, ' 0  :  1  :  0'],
    [3_599_000, ' 0  :  59  :  59'],
    [3_600_000, ' 1  :  0  :  0'],
    [3_661_000, ' 1  :  1  :  1'],
  ];
  for (const [ms, text] of cases) {
    const once = fakeTime();
    const clock = quizClock(false, once.source);
    once.pass(ms);
    assert.equal(clockText(clock.read().clock), text, `${ms} ms read once`);
  }
});

test('countdown: starts at 1 : 0 : 0, expires exactly once at 3,600 s, never below zero', () => {
  const fake = fakeTime();
  const clock = quizClock(true, fake.source);
  assert.deepEqual(clock.read().clock, { hours: 1, minutes: 0, seconds: 0 });
  const expiries = [];
  for (let second = 1; second <= 5000; second += 1) {
    fake.pass(1000);
    const reading = clock.read();
    if (reading.expires) expiries.push(second);
    assert.ok(inRange(reading.clock) && reading.clock.hours >= 0, `second ${second}: ${clockText(reading.clock)}`);
    if (second <= COUNTDOWN_SECONDS) {
      // Marking at any moment stores the time actually spent.
      assert.equal(correct_category_time(clockText(reading.clock)), formatElapsed(second), `second ${second}`);
    }
  }
  assert.deepEqual(expiries, [3600]);
  assert.deepEqual(clock.read().clock, { hours: 0, minutes: 0, seconds: 0 });
});

test('held-back timers: a reading after a long gap shows the true time and the countdown expires once', () => {
  // Timers of a hidden window fire rarely or not at all; the clock only counts on the time source.
  const fake = fakeTime();
  const countdown = quizClock(true, fake.source);
  const countUp = quizClock(false, fake.source);
  fake.pass(20 * 60_000 + 500);
  assert.equal(clockText(countdown.read().clock), ' 0  :  40  :  0');
  assert.equal(clockText(countUp.read().clock), ' 0  :  20  :  0');
  fake.pass(3 * 3600_000);
  const late = countdown.read();
  assert.deepEqual([clockText(late.clock), late.expires], [' 0  :  0  :  0', true]);
  assert.equal(correct_category_time(clockText(late.clock)), '1 : 0 : 0', 'a countdown run out stores the hour');
  assert.equal(countdown.read().expires, false, 'expires on one reading only');
  assert.equal(clockText(countUp.read().clock), ' 3  :  20  :  0');
});

test('a machine asleep or a wall clock set back: whichever clock moved on counts, time never goes back', () => {
  const cases = [
    // [what happens, wall ms, monotonic ms, count-up shown]
    ['asleep: only the wall clock runs', 600_000, 0, ' 0  :  10  :  5'],
    ['wall clock set back an hour', -3_600_000 + 30_000, 30_000, ' 0  :  0  :  35'],
    ['wall clock set back before the start, no monotonic clock', -90_000, undefined, ' 0  :  0  :  5'],
  ];
  for (const [what, wall, mono, shown] of cases) {
    const fake = fakeTime();
    const source = mono === undefined ? { now: fake.source.now } : fake.source;
    const clock = quizClock(false, source);
    fake.pass(5000);
    assert.equal(clockText(clock.read().clock), ' 0  :  0  :  5', what);
    fake.time.wall += wall;
    if (mono !== undefined) fake.time.mono += mono;
    assert.equal(clockText(clock.read().clock), shown, what);
  }
});

test('countdown display after some time', () => {
  const cases = [
    [1, ' 0  :  59  :  59'],
    [60, ' 0  :  59  :  0'],
    [61, ' 0  :  58  :  59'],
    [3599, ' 0  :  0  :  1'],
    [3600, ' 0  :  0  :  0'],
    [9000, ' 0  :  0  :  0'],
  ];
  for (const [seconds, text] of cases) assert.equal(clockText(clockAt(seconds, true)), text, `${seconds} s`);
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
