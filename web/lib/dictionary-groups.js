// Grouping the class dictionary by subject for its grouped list.

/**
 * @typedef {{ subject: string, word: string, meaning: string }} DictionaryEntry
 * @typedef {{ subject: string, subject_data: DictionaryEntry[] }} DictionaryGroup
 */

/**
 * One group per distinct subject in order of first appearance, each holding that subject's
 * entries in section order (so entries of subjects A, B, A give A with both its entries, then B).
 * @param {Array<Partial<DictionaryEntry>> | unknown} entries
 * @returns {DictionaryGroup[]}
 */
export function groupBySubject(entries) {
  if (!Array.isArray(entries)) return [];
  /** @type {Map<string, DictionaryGroup>} */
  const groups = new Map();
  for (const entry of entries) {
    if (!entry || typeof entry !== 'object') continue;
    const subject = entry.subject ?? '';
    if (!groups.has(subject)) groups.set(subject, { subject, subject_data: [] });
    groups.get(subject).subject_data.push({ subject, word: entry.word ?? '', meaning: entry.meaning ?? '' });
  }
  return [...groups.values()];
}
