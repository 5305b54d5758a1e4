// Language choice and placeholder filling for the interface strings.
import { STRING_ROWS } from './strings.js';
import { escapeHtml } from './escape.js';

const TABLE = new Map(STRING_ROWS.map(([key, en, fr]) => [key, { en, fr }]));

/**
 * The interface language for a web-view language tag: the first two characters when they are
 * exactly "en" or "fr", English otherwise (so "EN-us", "de-DE" and "" read as English).
 * @param {string | null | undefined} tag
 * @returns {'en' | 'fr'}
 */
export function languageOf(tag) {
  const code = String(tag ?? '').slice(0, 2);
  return code === 'fr' ? 'fr' : 'en';
}

/**
 * Fills ${a}..${e} with the given values; a value that is null or undefined shows as "null",
 * the way a template literal shows a missing argument that defaults to null. The texts are
 * markup and the values are text (names from the learner, the server or the score lists), so
 * every value is escaped here, once, whoever the caller.
 * @param {string} text
 * @param {ReadonlyArray<unknown>} values values for a, b, c, d, e in order
 * @returns {string}
 */
export function fillPlaceholders(text, values) {
  return text.replace(/\$\{([a-e])\}/g, (_, name) => {
    const value = values['abcde'.indexOf(name)];
    return value === undefined || value === null ? 'null' : escapeHtml(value);
  });
}

/**
 * The text of `key` in the language of `tag`, with its placeholders filled; undefined for an
 * unknown key.
 * @param {string} key
 * @param {string | null | undefined} tag
 * @param {ReadonlyArray<unknown>} [values]
 * @returns {string | undefined}
 */
export function translate(key, tag, values = []) {
  const row = TABLE.get(key);
  if (!row) return undefined;
  return fillPlaceholders(row[languageOf(tag)], values);
}

/** @returns {string[]} every key of the table, in table order */
export function stringKeys() {
  return STRING_ROWS.map(([key]) => key);
}
