// Escaping for text that comes from outside the shipped content (learner and server names).

const ENTITIES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

/**
 * The text with the five HTML-significant characters escaped, safe inside markup and in a quoted
 * attribute. null and undefined become the empty text.
 * @param {unknown} value
 * @returns {string}
 */
export function escapeHtml(value) {
  if (value === null || value === undefined) return '';
  return String(value).replace(/[&<>"']/g, (c) => ENTITIES[c]);
}
