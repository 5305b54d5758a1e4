// Display rules of the quiz runner that need no page: which choices a question offers, whether
// its explanation shows, where images go, and the text-size and reading-speed steps.

/** Text size of questions and answers, in percent: default, bounds and button step. */
export const FONT_SIZE = Object.freeze({ initial: 100, min: 100, max: 200, step: 5 });

/** Reading speed: default and button step (no bounds on what is stored). */
export const READING_SPEED = Object.freeze({ initial: 0.5, step: 0.1 });

/** Local-storage keys of the two display settings. */
export const DISPLAY_KEYS = Object.freeze({ fontSize: 'fontSize', readingSpeed: 'volSize' });

/**
 * The keys of the choices a question offers, in stored order: a null choice is left out.
 * @param {Record<string, string | null> | null | undefined} answers
 * @returns {string[]}
 */
export function choiceKeys(answers) {
  return Object.keys(answers || {}).filter((key) => answers[key] != null);
}

/**
 * Whether an explanation is shown: not empty and not the editor's empty paragraph.
 * @param {string | null | undefined} explanation
 */
export function hasExplanation(explanation) {
  return Boolean(explanation) && !String(explanation).includes('<p><br></p>');
}

/**
 * Whether every question's image stands before its text: in a timed quiz whose first question
 * has an image. Otherwise images follow the text.
 * @param {Array<{img?: string | null}>} questions
 * @param {boolean} timed
 */
export function imagesBeforeText(questions, timed) {
  return Boolean(timed && questions.length > 0 && questions[0].img);
}

/**
 * A stored number, or the default when absent or unreadable.
 * @param {string | null} stored a local-storage value
 * @param {number} fallback
 */
function storedNumber(stored, fallback) {
  const value = stored == null || String(stored).trim() === '' ? NaN : Number(stored);
  return Number.isFinite(value) ? value : fallback;
}

/**
 * The text size to apply after pressing zoom in (+step) or zoom out (-step). Past a bound the
 * size stays and `limited` asks for the "You have reached the limit" alert.
 * @param {string | null} stored the stored `fontSize`
 * @param {number} delta +5 or -5
 * @returns {{size: number, limited: boolean}}
 */
export function fontSizeAfter(stored, delta) {
  const current = storedNumber(stored, FONT_SIZE.initial);
  const size = current + delta;
  if (size > FONT_SIZE.max || size < FONT_SIZE.min) return { size: current, limited: true };
  return { size, limited: false };
}

/**
 * The reading speed after pressing faster (+step) or slower (-step), kept to one decimal so
 * repeated presses do not drift (0.7999999).
 * @param {string | null} stored the stored `volSize`
 * @param {number} delta +0.1 or -0.1
 */
export function readingSpeedAfter(stored, delta) {
  return Math.round((storedNumber(stored, READING_SPEED.initial) + delta) * 10) / 10;
}

/**
 * The rate handed to speech synthesis for a stored reading speed. The buttons allow zero and
 * below, which speech cannot use: such a speed reads at the slowest rate, 0.1.
 * @param {string | null} stored
 */
export function speechRate(stored) {
  return Math.min(10, Math.max(0.1, storedNumber(stored, READING_SPEED.initial)));
}
