// The quiz clock on the page: a 1,000 ms interval that writes the clock's real-time reading into
// the clock element. The interval only prompts a reading: when the window is hidden or the
// machine sleeps and timers are held back, the next reading (at the latest when the page is seen
// again) shows the true time, and a countdown that ran out meanwhile marks the quiz then, once.
import { quizClock, clockMarkup } from '../../lib/quiz-clock.js';

/**
 * @typedef {{handle: any, timed: boolean, stop: () => void, freeze: () => string}} QuizClock
 */

/** The page's clocks: the wall clock, and a monotonic one where the web view has it. */
function pageTimeSource() {
  const perf = globalThis.performance;
  return {
    now: () => Date.now(),
    monotonic: perf && typeof perf.now === 'function' ? () => perf.now() : undefined,
  };
}

/**
 * Starts a clock on the element.
 * @param {Element | null} counterEl the element `counter`
 * @param {boolean} timed countdown (true) or count-up
 * @param {() => void} [onExpire] called once when the countdown reaches zero
 * @returns {QuizClock}
 */
export function startClock(counterEl, timed, onExpire = () => {}) {
  const clock = quizClock(timed, pageTimeSource());
  let stopped = false;
  // Until the first reading the element keeps its template text, so a quiz marked at once
  // stores no time at all ("0 : 0 : 0").
  let shown = false;
  const show = (reading) => {
    shown = true;
    if (counterEl) counterEl.innerHTML = clockMarkup(reading.clock);
  };
  const update = () => {
    if (stopped) return;
    const reading = clock.read();
    show(reading);
    // Marking freezes the clock at this same reading.
    if (reading.expires) onExpire();
  };
  const onVisible = () => {
    if (document.visibilityState === 'visible') update();
  };
  const handle = setInterval(update, 1000);
  document.addEventListener('visibilitychange', onVisible);
  return {
    handle,
    timed,
    stop() {
      if (stopped) return;
      stopped = true;
      clearInterval(handle);
      document.removeEventListener('visibilitychange', onVisible);
    },
    /**
     * Writes the reading of this moment (not the last tick's, which a held-back timer can leave
     * far behind), replaces the clock's markup by its text and returns that text.
     */
    freeze() {
      if (!counterEl) return '';
      const reading = clock.read();
      if (shown || reading.elapsed > 0) show(reading);
      const text = counterEl.textContent;
      counterEl.textContent = text;
      return text;
    },
  };
}
