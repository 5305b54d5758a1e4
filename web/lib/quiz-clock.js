// The quiz clocks: the count-up of untimed quizzes and the one-hour countdown of timed ones,
// read from the real time since the quiz started (a timer only asks for a fresh reading, so a
// throttled or suspended timer never slows the clock), their display text and the elapsed-time
// text stored with an attempt.

/** Length of a timed quiz in seconds. */
export const COUNTDOWN_SECONDS = 3600;

/** Stored time of a quiz marked before its clock first ticked. */
export const ZERO_TIME = '0 : 0 : 0';

/**
 * @typedef {{hours: number, minutes: number, seconds: number}} Clock
 */

/**
 * Splits whole seconds into hours, minutes (0-59) and seconds (0-59).
 * @param {number} total non-negative whole seconds
 * @returns {Clock}
 */
export function clockFromSeconds(total) {
  return { hours: Math.floor(total / 3600), minutes: Math.floor((total % 3600) / 60), seconds: total % 60 };
}

/**
 * @param {Clock} clock
 * @returns {number} whole seconds
 */
export function clockSeconds(clock) {
  return clock.hours * 3600 + clock.minutes * 60 + clock.seconds;
}

/**
 * @typedef {{now: () => number, monotonic?: () => number}} TimeSource
 * `now` is the wall clock in ms, which keeps running while the machine sleeps; `monotonic`, when
 * given, is a clock that never goes back, which keeps a wall clock set backwards from undoing
 * time already spent.
 */

/**
 * Whole seconds since a quiz started, from a time source. Whatever the two clocks say, the
 * result never goes below zero and never goes back between two readings of the same quiz.
 * @param {TimeSource} [source]
 * @returns {() => number} reads the elapsed whole seconds
 */
export function elapsedSince(source = { now: () => Date.now() }) {
  const wallStart = source.now();
  const monoStart = source.monotonic ? source.monotonic() : 0;
  let last = 0;
  return () => {
    const wall = source.now() - wallStart;
    const mono = source.monotonic ? source.monotonic() - monoStart : 0;
    const ms = Math.max(wall, mono, 0);
    last = Math.max(last, Math.floor(ms / 1000));
    return last;
  };
}

/**
 * What a clock shows after `elapsed` whole seconds: the count-up shows them, the countdown
 * what is left of its limit (never below zero).
 * @param {number} elapsed
 * @param {boolean} timed
 * @param {number} [limit] the countdown's length in seconds
 * @returns {Clock}
 */
export function clockAt(elapsed, timed, limit = COUNTDOWN_SECONDS) {
  return clockFromSeconds(timed ? Math.max(0, limit - elapsed) : elapsed);
}

/**
 * A quiz's clock from its start: each reading gives what the clock shows now and whether the
 * countdown has just run out. `expires` is true on one reading only, so the quiz is marked
 * exactly once however late or often the readings come.
 * @param {boolean} timed the one-hour countdown (true) or the count-up
 * @param {TimeSource} [source]
 * @param {number} [limit] the countdown's length in seconds
 */
export function quizClock(timed, source = undefined, limit = COUNTDOWN_SECONDS) {
  const elapsed = elapsedSince(source);
  let reported = false;
  return {
    timed,
    /** @returns {{clock: Clock, elapsed: number, expires: boolean}} */
    read() {
      const seconds = elapsed();
      const expires = timed && !reported && seconds >= limit;
      if (expires) reported = true;
      return { clock: clockAt(seconds, timed, limit), elapsed: seconds, expires };
    },
  };
}

/**
 * Markup written into the clock element; its text content is {@link clockText}.
 * @param {Clock} clock
 */
export function clockMarkup(clock) {
  return `<span> ${clock.hours} </span> : <span> ${clock.minutes} </span> : <span> ${clock.seconds}</span>`;
}

/**
 * The clock element's text once its markup is frozen at marking (" 0  :  1  :  5").
 * @param {Clock} clock
 */
export function clockText(clock) {
  return ` ${clock.hours}  :  ${clock.minutes}  :  ${clock.seconds}`;
}

/**
 * Reads a clock text ("H : M : S", any blanks around the numbers). Anything else, such as the
 * template's placeholder before the first tick, gives null.
 * @param {string} text
 * @returns {Clock | null}
 */
export function parseClockText(text) {
  const parts = String(text).split(':');
  if (parts.length !== 3) return null;
  const numbers = parts.map((part) => (/^\s*\d+\s*$/.test(part) ? Number(part) : NaN));
  if (numbers.some(Number.isNaN)) return null;
  const [hours, minutes, seconds] = numbers;
  return { hours, minutes, seconds };
}

/**
 * Whole seconds as the stored "H : M : S" text, unpadded.
 * @param {number} total
 */
export function formatElapsed(total) {
  const { hours, minutes, seconds } = clockFromSeconds(total);
  return `${hours} : ${minutes} : ${seconds}`;
}

/**
 * Turns a timed quiz's frozen countdown text into the time the learner took: the hour minus what
 * was left, so a countdown run to zero gives "1 : 0 : 0". A text that is not a clock (marked
 * before the first tick) gives "0 : 0 : 0".
 * @param {string} str frozen countdown text
 * @param {number} [limit] the countdown's length in seconds
 * @returns {string}
 */
export function correct_category_time(str, limit = COUNTDOWN_SECONDS) {
  const clock = parseClockText(str);
  if (!clock) return ZERO_TIME;
  return formatElapsed(Math.min(limit, Math.max(0, limit - clockSeconds(clock))));
}

/**
 * The `time` stored with an attempt. An untimed quiz keeps its frozen count-up text as shown;
 * a timed quiz stores the elapsed time; either marked before the first tick stores "0 : 0 : 0".
 * @param {string} frozenText the clock element's text at marking
 * @param {boolean} timed whether the quiz ran the countdown
 * @returns {string}
 */
export function attemptTimeText(frozenText, timed) {
  if (timed) return correct_category_time(frozenText);
  return parseClockText(frozenText) ? String(frozenText) : ZERO_TIME;
}
