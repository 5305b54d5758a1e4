// The quiz clock on the page: one 1,000 ms interval writing the count-up or the one-hour
// countdown into the clock element; the countdown reports its end exactly once.
import {
  countUpStart, countDownStart, tickUp, tickDown, clockMarkup,
} from '../../lib/quiz-clock.js';

/**
 * @typedef {{handle: any, timed: boolean, stop: () => void, freeze: () => string}} QuizClock
 */

/**
 * Starts a clock on the element.
 * @param {Element | null} counterEl the element `counter`
 * @param {boolean} timed countdown (true) or count-up
 * @param {() => void} [onExpire] called once when the countdown reaches zero
 * @returns {QuizClock}
 */
export function startClock(counterEl, timed, onExpire = () => {}) {
  let clock = timed ? countDownStart() : countUpStart();
  let stopped = false;
  const write = () => {
    if (counterEl) counterEl.innerHTML = clockMarkup(clock);
  };
  const handle = setInterval(() => {
    if (stopped) return;
    if (!timed) {
      clock = tickUp(clock);
      write();
      return;
    }
    const next = tickDown(clock);
    clock = next.clock;
    write();
    if (next.expired) {
      onExpire();
      write();
    }
  }, 1000);
  return {
    handle,
    timed,
    stop() {
      stopped = true;
      clearInterval(handle);
    },
    /** Replaces the clock's markup by its text and returns that text. */
    freeze() {
      if (!counterEl) return '';
      const text = counterEl.textContent;
      counterEl.textContent = text;
      return text;
    },
  };
}
