// Reading the subject-keyed content sections the study pages list and open.

/**
 * The subject names of a subject-keyed section, in stored order. An empty section is stored as
 * `[]` and yields none; so does anything that is not an object.
 * @param {unknown} section
 * @returns {string[]}
 */
export function sectionSubjects(section) {
  if (!section || typeof section !== 'object' || Array.isArray(section)) return [];
  return Object.keys(section);
}

/**
 * The records a section holds for a subject name, in stored order ([] when it holds none).
 * Only the section's own members count, so a name such as "constructor" finds nothing.
 * @param {unknown} section
 * @param {string} subject
 * @returns {any[]}
 */
export function subjectRecords(section, subject) {
  if (!section || typeof section !== 'object' || Array.isArray(section)) return [];
  if (!Object.prototype.hasOwnProperty.call(section, subject)) return [];
  const records = /** @type {Record<string, unknown>} */ (section)[subject];
  return Array.isArray(records) ? records : [];
}

/**
 * The short badge of a subject on the subject lists: its first three characters (whole code
 * points, so an accented or astral first letter is not cut in half).
 * @param {string} name
 */
export function subjectBadge(name) {
  return Array.from(String(name ?? '')).slice(0, 3).join('');
}

/**
 * The "read more" label of a note card: French for a note written in French, else English.
 * @param {unknown} lang the note's language tag
 */
export function readMoreLabel(lang) {
  return lang === 'fr-FR' ? 'LIRE PLUS ...' : 'READ MORE ...';
}
