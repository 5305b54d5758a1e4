// Text handed to speech synthesis: separate pieces (a title, a banner, the paragraphs of a body)
// become separate sentences, so the voice pauses between them instead of running them together.

/** A piece that already ends a sentence, possibly followed by closing quotes or brackets. */
const SENTENCE_END = /[.!?…]["'»”’)\]]*$/;
/** Trailing punctuation that only continues a sentence; it gives way to a full stop. */
const CONTINUING = /[,;:\s]+$/;

/**
 * Joins pieces of text into one text of sentences: blanks inside a piece are collapsed, empty
 * pieces dropped, and a piece that does not end a sentence gets a full stop.
 * @param {Iterable<unknown>} pieces
 * @returns {string}
 */
export function asSentences(pieces) {
  const sentences = [];
  for (const piece of pieces) {
    const text = String(piece ?? '').replace(/\s+/g, ' ').trim();
    if (!text) continue;
    sentences.push(SENTENCE_END.test(text) ? text : `${text.replace(CONTINUING, '')}.`);
  }
  return sentences.join(' ');
}
