// The quiz clocks as tick functions: the count-up of untimed quizzes, the one-hour countdown of
// timed ones, their display text and the elapsed-time text stored with an attempt.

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

/** @returns {Clock} the count-up's state before its first tick */
export function countUpStart() {
  return clockFromSeconds(0);
}

/**
 * One second of the count-up.
 * @param {Clock} clock
 * @returns {Clock}
 */
export function tickUp(clock) {
  return clockFromSeconds(clockSeconds(clock) + 1);
}

/**
 * @param {number} [limit] seconds
 * @returns {Clock} the countdown's state before its first tick (1 : 0 : 0 for an hour)
 */
export function countDownStart(limit = COUNTDOWN_SECONDS) {
  return clockFromSeconds(limit);
}

/**
 * One second of the countdown. `expired` is true only on the tick that reaches zero, so the
 * caller marks the quiz exactly once even if a further tick slips in before the interval stops.
 * @param {Clock} clock
 * @returns {{clock: Clock, expired: boolean}}
 */
export function tickDown(clock) {
  const remaining = clockSeconds(clock);
  if (remaining <= 0) return { clock: clockFromSeconds(0), expired: false };
  return { clock: clockFromSeconds(remaining - 1), expired: remaining === 1 };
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
