// The text of the automatic score backup the host keeps in the data folder, and how a backup is
// merged back into the store: every stored attempt is kept and the backup only adds the ones the
// store lacks (the rule of the server's self_update); a counter never goes down.
import { mergeScoreList, mergeMockList } from './score-merge.js';

export const AUTOBACKUP_FORMAT = 'qeta-scores-1';

const SCORE_LIST = /^uscore_status_/;
const MOCK_LIST = /^u_(school|country|teacher)_mock_/;
const QUIZ_COUNT = /^uquiz_count_/;

/**
 * Whether the key's value belongs in the automatic backup (the learner's scores).
 * @param {unknown} key
 */
export function isBackedUp(key) {
  return typeof key === 'string' && (SCORE_LIST.test(key) || MOCK_LIST.test(key) || QUIZ_COUNT.test(key));
}

/**
 * @param {Record<string, unknown>} items backed-up keys and their values
 * @param {number} savedAt epoch milliseconds
 * @returns {string}
 */
export function backupText(items, savedAt) {
  const kept = Object.fromEntries(Object.entries(items).filter(([key, value]) => isBackedUp(key) && value !== null && value !== undefined));
  return JSON.stringify({ format: AUTOBACKUP_FORMAT, saved: savedAt, items: kept });
}

/**
 * The items of a backup text, or null when the text is not a backup of this format.
 * @param {unknown} text
 * @returns {{ saved: number, items: Record<string, unknown> } | null}
 */
export function readBackup(text) {
  let parsed;
  try {
    parsed = JSON.parse(String(text));
  } catch {
    return null;
  }
  if (!parsed || parsed.format !== AUTOBACKUP_FORMAT || typeof parsed.items !== 'object' || parsed.items === null || Array.isArray(parsed.items)) return null;
  const items = Object.fromEntries(Object.entries(parsed.items).filter(([key]) => isBackedUp(key)));
  return { saved: Number(parsed.saved) || 0, items };
}

/**
 * The stored value with the backup's value merged in; the stored value itself (the same
 * reference) when the backup adds nothing.
 * @param {string} key a backed-up key
 * @param {unknown} stored the stored value (null when absent)
 * @param {unknown} backedUp the backup's value
 */
export function mergeBackedUp(key, stored, backedUp) {
  if (QUIZ_COUNT.test(key)) {
    const count = Number.isSafeInteger(backedUp) && /** @type {number} */ (backedUp) > 0 ? backedUp : null;
    if (count === null) return stored;
    return typeof stored === 'number' && stored >= /** @type {number} */ (count) ? stored : count;
  }
  const merge = MOCK_LIST.test(key) ? mergeMockList : mergeScoreList;
  const { list, added } = merge(stored, backedUp);
  return added > 0 ? list : stored;
}
