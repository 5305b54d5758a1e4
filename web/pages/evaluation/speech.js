// Read-aloud of a question stem. The notes reader publishes `read`; until it is on the page the
// quiz speaks through the web view's speech synthesis itself, at the stored reading speed.
import { DISPLAY_KEYS, speechRate } from '../../lib/quiz-display.js';

/**
 * Reads the text aloud in the language given (e.g. "en-US").
 * @param {string} text
 * @param {string} lang
 */
export function readAloud(text, lang) {
  const shared = /** @type {any} */ (globalThis).read;
  if (typeof shared === 'function') return shared(text, lang);
  const synth = globalThis.speechSynthesis;
  if (!synth || typeof globalThis.SpeechSynthesisUtterance !== 'function') return undefined;
  synth.cancel();
  const utterance = new globalThis.SpeechSynthesisUtterance(text);
  if (lang) utterance.lang = lang;
  utterance.rate = speechRate(localStorage.getItem(DISPLAY_KEYS.readingSpeed));
  synth.speak(utterance);
  return utterance;
}

/** Stops any reading in progress. */
export function stopReading() {
  const shared = /** @type {any} */ (globalThis).read_stop;
  if (typeof shared === 'function') return shared();
  if (globalThis.speechSynthesis) globalThis.speechSynthesis.cancel();
  return undefined;
}
