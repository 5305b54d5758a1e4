// Read-aloud over the web view's speech synthesis, shared by the note page and the quiz page.
// The reading speed is the quiz page's setting: one rule turns it into a rate for both pages.
import { speechRate, DISPLAY_KEYS } from '../../lib/quiz-display.js';

function storedReadingSpeed() {
  try {
    return globalThis.localStorage ? localStorage.getItem(DISPLAY_KEYS.readingSpeed) : null;
  } catch {
    return null;
  }
}

/**
 * Speaks `text` in the language `lang`, queued behind whatever the engine is already saying.
 * No voice is chosen: the engine picks one for the language (or its fallback).
 * @param {string} text
 * @param {string} [lang]
 * @returns {SpeechSynthesisUtterance | undefined} the queued utterance (none without speech support)
 */
export function read(text, lang = 'en-US') {
  const synth = globalThis.speechSynthesis;
  const Utterance = globalThis.SpeechSynthesisUtterance;
  if (!synth || typeof Utterance !== 'function') return undefined;
  const utterance = new Utterance(text === null || text === undefined ? '' : String(text));
  utterance.volume = 1;
  utterance.rate = speechRate(storedReadingSpeed());
  utterance.pitch = 2;
  utterance.lang = lang || 'en-US';
  synth.speak(utterance);
  return utterance;
}

/** Cancels the utterance being spoken and every queued one. */
export function read_stop() {
  const synth = globalThis.speechSynthesis;
  if (synth) synth.cancel();
}
