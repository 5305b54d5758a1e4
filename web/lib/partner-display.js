// What the partner cards and the partner page show beside the partner's own texts.

/** Characters of a partner's description markup shown on its card. */
export const EXCERPT_LENGTH = 100;

/**
 * The start of a partner's description for its card: the first characters of the markup itself.
 * A tag cut short at the end is dropped: left in, it would swallow the card's own markup that
 * follows it up to the next ">". Elements left open are closed by the web view's markup repair.
 * @param {unknown} text
 */
export function partnerExcerpt(text) {
  const start = text === null || text === undefined ? '' : String(text).slice(0, EXCERPT_LENGTH);
  const lastOpen = start.lastIndexOf('<');
  return lastOpen > start.lastIndexOf('>') ? start.slice(0, lastOpen) : start;
}

/**
 * The card's link label: French only for exactly "fr-FR" (other French tags read English).
 * @param {unknown} lang
 */
export function partnerReadMore(lang) {
  return lang === 'fr-FR' ? 'LIRE PLUS...' : 'READ MORE...';
}

/**
 * The call address of a partner's `number`: a JSON list of numbers calls its first non-empty
 * one; a plain number text is called as it is. Spaces and punctuation are dropped, a leading
 * plus is kept. '' when no number can be found.
 * @param {unknown} number
 * @returns {string}
 */
export function partnerCallAddress(number) {
  if (number === null || number === undefined) return '';
  let first = String(number).trim();
  if (first.startsWith('[')) {
    try {
      const list = JSON.parse(first);
      first = Array.isArray(list)
        ? String(list.find((entry) => entry !== null && entry !== undefined && String(entry).trim() !== '') ?? '')
        : '';
    } catch {
      // Not a list after all: read the text as one number.
    }
  }
  first = first.trim();
  const digits = first.replace(/\D/g, '');
  if (!digits) return '';
  return `tel:${first.startsWith('+') ? '+' : ''}${digits}`;
}
