// The speaking rate of read-aloud from the stored reading speed.

/** Rate used when no reading speed is stored, the same default as the quiz page's. */
export const DEFAULT_SPEECH_RATE = 0.5;
/** The range a speech utterance accepts; a rate outside it would be refused by the engine. */
export const MIN_SPEECH_RATE = 0.1;
export const MAX_SPEECH_RATE = 10;

/**
 * The utterance rate for a stored `volSize` text: its decimal value kept within the engine's
 * range, or the default when nothing usable is stored.
 * @param {unknown} stored the local-storage value (a decimal number written as text, or null)
 * @returns {number}
 */
export function speechRate(stored) {
  if (stored === null || stored === undefined || String(stored).trim() === '') return DEFAULT_SPEECH_RATE;
  const value = Number(stored);
  if (!Number.isFinite(value)) return DEFAULT_SPEECH_RATE;
  return Math.min(MAX_SPEECH_RATE, Math.max(MIN_SPEECH_RATE, value));
}
