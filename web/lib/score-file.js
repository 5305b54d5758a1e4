// One learner's scores as a file the learner carries to another computer, and how such a file is
// checked and merged back. A file is taken whole or not at all: every part is checked before
// anything is written, and a merge only adds (every stored attempt stays, no attempt twice).
import { readServerAttempts, mergeScoreList, mergeMockList } from './score-merge.js';
import { readSchedule, mergeReviewSchedules, reviewScheduleKey } from './review-schedule.js';

export const SCORE_FILE_FORMAT = 'qeta-score-file';
export const SCORE_FILE_VERSION = 1;

/** Store keys that every learner shares, or that the program keeps for itself: never in a file. */
const SHARED_KEYS = new Set(['userData', 'users', 'psuedo_users', 'psuedo_user', 'psuedo']);

/** A learner key as the profiles and servers issue them: letters and digits. */
const LEARNER_KEY = /^[A-Za-z0-9]{1,64}$/;

const SCORE_LIST = 'uscore_status_';
const MOCK_LISTS = ['u_school_mock_', 'u_country_mock_', 'u_teacher_mock_'];
const QUIZ_COUNT = 'uquiz_count_';
const CAREER = 'career_pledge_';
const REVIEW = reviewScheduleKey('');

/**
 * Whether the store key is one of the learner's own: a prefix ending in "_" followed by the
 * learner key. Keys a later version adds this way travel too, without this module knowing them.
 * @param {unknown} key
 * @param {string} learnerKey
 */
export function isLearnerKey(key, learnerKey) {
  if (typeof key !== 'string' || SHARED_KEYS.has(key) || key.startsWith('qeta')) return false;
  const suffix = `_${learnerKey}`;
  return key.length > suffix.length + 1 && key.endsWith(suffix) && /^[A-Za-z][A-Za-z0-9_]*$/.test(key.slice(0, -suffix.length));
}

/** @param {string} key @param {string} learnerKey */
const prefixOf = (key, learnerKey) => key.slice(0, key.length - learnerKey.length);

/**
 * The file text of one learner's scores.
 * @param {{ _key: string, name?: string, class?: string }} learner whose scores; name and class
 *   only say whose file it is
 * @param {Record<string, unknown>} items the learner's store keys and values (others are left out,
 *   as are absent values)
 * @param {number} savedAt epoch milliseconds
 * @returns {string}
 */
export function scoreFileText(learner, items, savedAt) {
  const key = String(learner._key);
  const kept = Object.fromEntries(
    Object.entries(items).filter(([name, value]) => isLearnerKey(name, key) && value !== null && value !== undefined),
  );
  const who = { _key: key };
  if (typeof learner.name === 'string') who.name = learner.name;
  if (typeof learner.class === 'string') who.class = learner.class;
  return JSON.stringify({ format: SCORE_FILE_FORMAT, version: SCORE_FILE_VERSION, saved: savedAt, learner: who, items: kept }, null, 1);
}

/**
 * @typedef {object} ScoreFile
 * @property {{ _key: string, name?: string, class?: string }} learner
 * @property {number} saved
 * @property {Record<string, unknown>} items values ready to merge (attempts in the stored form)
 */

/**
 * @typedef {'not_json' | 'not_score_file' | 'newer_version' | 'no_learner' | 'foreign_key' |
 *   'bad_scores' | 'bad_count' | 'bad_pledge' | 'bad_schedule'} ScoreFileFault
 */

/**
 * Checks a file text whole. A fault names the store key it was found in, when there is one.
 * @param {unknown} text
 * @returns {{ ok: true, file: ScoreFile } | { ok: false, fault: ScoreFileFault, key?: string }}
 */
export function readScoreFile(text) {
  let parsed;
  try {
    parsed = JSON.parse(String(text));
  } catch {
    return { ok: false, fault: 'not_json' };
  }
  const isObject = (v) => typeof v === 'object' && v !== null && !Array.isArray(v);
  if (!isObject(parsed) || parsed.format !== SCORE_FILE_FORMAT) return { ok: false, fault: 'not_score_file' };
  if (parsed.version !== SCORE_FILE_VERSION) {
    return { ok: false, fault: Number.isInteger(parsed.version) && parsed.version > SCORE_FILE_VERSION ? 'newer_version' : 'not_score_file' };
  }
  const learner = parsed.learner;
  if (!isObject(learner) || typeof learner._key !== 'string' || !LEARNER_KEY.test(learner._key)) return { ok: false, fault: 'no_learner' };
  if (!isObject(parsed.items)) return { ok: false, fault: 'not_score_file' };

  const learnerKey = learner._key;
  /** @type {Record<string, unknown>} */
  const items = {};
  for (const [key, value] of Object.entries(parsed.items)) {
    if (!isLearnerKey(key, learnerKey)) return { ok: false, fault: 'foreign_key', key };
    const prefix = prefixOf(key, learnerKey);
    if (prefix === SCORE_LIST || MOCK_LISTS.includes(prefix)) {
      const attempts = readServerAttempts(value);
      if (!attempts) return { ok: false, fault: 'bad_scores', key };
      items[key] = attempts;
    } else if (prefix === QUIZ_COUNT) {
      if (!Number.isSafeInteger(value) || /** @type {number} */ (value) < 0) return { ok: false, fault: 'bad_count', key };
      items[key] = value;
    } else if (prefix === CAREER) {
      if (typeof value !== 'string' && value !== null) return { ok: false, fault: 'bad_pledge', key };
      items[key] = value;
    } else if (prefix === REVIEW) {
      const schedule = readSchedule(value);
      if (!schedule) return { ok: false, fault: 'bad_schedule', key };
      items[key] = schedule;
    } else {
      items[key] = value;
    }
  }
  const who = { _key: learnerKey };
  if (typeof learner.name === 'string') who.name = learner.name;
  if (typeof learner.class === 'string') who.class = learner.class;
  return { ok: true, file: { learner: who, saved: Number(parsed.saved) || 0, items } };
}

const isPlainObject = (v) => typeof v === 'object' && v !== null && !Array.isArray(v);

/**
 * Deep equality over JSON-like values: how entries of a list this module does not know are told
 * apart (an entry the store already holds is not added again).
 */
function sameValue(a, b) {
  if (a === b) return true;
  if (a instanceof Date || b instanceof Date) {
    return a instanceof Date && b instanceof Date ? a.getTime() === b.getTime() : false;
  }
  if (Array.isArray(a)) return Array.isArray(b) && a.length === b.length && a.every((v, i) => sameValue(v, b[i]));
  if (isPlainObject(a) && isPlainObject(b)) {
    const keys = Object.keys(a);
    return keys.length === Object.keys(b).length && keys.every((k) => Object.hasOwn(b, k) && sameValue(a[k], b[k]));
  }
  return false;
}

/**
 * A value of a key this module does not know (a review schedule, game runs): a list gains the
 * entries it lacks, an object the members it lacks; anything stored otherwise stays as it is.
 */
function mergeUnknown(stored, incoming) {
  if (stored === null || stored === undefined) return { value: incoming, added: 1 };
  if (Array.isArray(stored) && Array.isArray(incoming)) {
    const missing = incoming.filter((entry, i) => !stored.some((mine) => sameValue(mine, entry)) && incoming.findIndex((other) => sameValue(other, entry)) === i);
    return missing.length ? { value: [...stored, ...missing], added: missing.length } : { value: stored, added: 0 };
  }
  if (isPlainObject(stored) && isPlainObject(incoming)) {
    const missing = Object.keys(incoming).filter((k) => !Object.hasOwn(stored, k));
    if (!missing.length) return { value: stored, added: 0 };
    return { value: { ...stored, ...Object.fromEntries(missing.map((k) => [k, incoming[k]])) }, added: missing.length };
  }
  return { value: stored, added: 0 };
}

/**
 * The stored value with a file's value merged in, and how many entries it gained. `value` is the
 * stored value itself (the same reference) when the file adds nothing, so nothing is written.
 * Score lists follow the server's restore (same `_date`, subject and topic: the same attempt);
 * a mock list keeps one attempt per exam; a counter never goes down; a stored pledge stays; a
 * review schedule keeps, for each question, the entry of the later answer.
 * @param {string} key a key of the file's learner
 * @param {string} learnerKey
 * @param {unknown} stored the stored value (null when absent)
 * @param {unknown} incoming the file's value, as readScoreFile yields it
 * @returns {{ value: unknown, added: number }}
 */
export function mergeScoreItem(key, learnerKey, stored, incoming) {
  const prefix = prefixOf(key, learnerKey);
  if (prefix === SCORE_LIST) {
    const { list, added } = mergeScoreList(stored, incoming);
    return added > 0 ? { value: list, added } : { value: stored, added: 0 };
  }
  if (MOCK_LISTS.includes(prefix)) {
    const { list, added } = mergeMockList(stored, incoming);
    return added > 0 ? { value: list, added } : { value: stored, added: 0 };
  }
  if (prefix === QUIZ_COUNT) {
    const count = /** @type {number} */ (incoming);
    return typeof stored === 'number' && stored >= count ? { value: stored, added: 0 } : { value: count, added: 0 };
  }
  if (prefix === CAREER) {
    const keep = typeof stored === 'string' && stored !== '';
    return keep || incoming === null || incoming === '' ? { value: stored, added: 0 } : { value: incoming, added: 1 };
  }
  if (prefix === REVIEW) {
    // For each question the entry set by the later answer stands (the local one on a tie).
    const merged = mergeReviewSchedules(stored, incoming);
    return merged && merged.changed > 0 ? { value: merged.schedule, added: merged.changed } : { value: stored, added: 0 };
  }
  return mergeUnknown(stored, incoming);
}

/**
 * How many attempts a file holds (its score list): what the learner is told the file brought.
 * @param {ScoreFile} file
 */
export function attemptsIn(file) {
  const list = file.items[SCORE_LIST + file.learner._key];
  return Array.isArray(list) ? list.length : 0;
}

/** @param {string} learnerKey @returns {string} the key whose gains count as attempts added */
export const scoreListKeyOf = (learnerKey) => SCORE_LIST + learnerKey;

/**
 * A file name to offer in the save dialog: the learner's name and the day, in characters that
 * every file system takes.
 * @param {{ name?: string }} learner
 * @param {Date} day
 */
export function suggestedFileName(learner, day) {
  const name = String(learner.name || 'learner').normalize('NFKD').replace(/[\u0300-\u036f]/g, '').replace(/[^A-Za-z0-9]+/g, '-').replace(/^-+|-+$/g, '').slice(0, 40) || 'learner';
  const pad = (n) => String(n).padStart(2, '0');
  return `qeta-scores-${name}-${day.getFullYear()}-${pad(day.getMonth() + 1)}-${pad(day.getDate())}.json`;
}
