// Interface strings in the web view's language.
import { STRING_ROWS } from '../lib/strings.js';
import { translate } from '../lib/lang.js';

/**
 * The text of a string-table row in the current language with ${a}..${e} filled; undefined
 * (after logging the table) for a key the table lacks.
 * @param {string} key
 * @param {unknown} [a] @param {unknown} [b] @param {unknown} [c] @param {unknown} [d] @param {unknown} [e]
 * @returns {string | undefined}
 */
export function _lang_switcher(key, a = null, b = null, c = null, d = null, e = null) {
  const text = translate(key, globalThis.navigator ? navigator.language : 'en', [a, b, c, d, e]);
  if (text === undefined) console.log(key, STRING_ROWS);
  return text;
}
