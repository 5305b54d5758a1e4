// The learning server's operations: their paths under the configured base address and the
// request each one sends. A build without a server address gets no request at all (null), which
// callers report exactly like a network failure; nothing is ever sent to a relative address.

import { qeta } from './config.js';
import { formPost, jsonQuery, plainFetch } from './wire-format.js';

/** Operation paths, relative to the base address. */
export const OPERATION_PATHS = Object.freeze({
  backup_udata: 'Misc/backup_udata',
  backup_school_mock: 'Misc/backup_school_mock',
  backup_country_mock: 'Misc/backup_country_mock',
  backup_teacher_mock: 'Misc/backup_teacher_mock',
  add_user: 'Misc/add_user',
  load_all_online_subjects_by_eduSystem: 'Misc/load_all_online_subjects_by_eduSystem/',
  update_user_subjects: 'Misc/update_user_subjects',
  teacher_subscription: 'Misc/teacher_subscription/',
});

/** Mock backup path by mock category. */
export const MOCK_BACKUP_PATHS = Object.freeze({
  [qeta.school_mock]: OPERATION_PATHS.backup_school_mock,
  [qeta.country_mock]: OPERATION_PATHS.backup_country_mock,
  [qeta.teacher_mock]: OPERATION_PATHS.backup_teacher_mock,
});

/** The sign-up form's fields, in the order the request sends them. */
export const SIGNUP_FIELDS = Object.freeze(['gender', 'name', 'email', 'system', 'number', 'school', 'class']);

/**
 * The absolute address of an operation, or null when the base address is empty or is not an
 * absolute http(s) address without query or fragment. A base without its final slash gets one.
 * @param {unknown} baseUrl
 * @param {string} relativePath
 * @returns {string | null}
 */
export function serverAddress(baseUrl, relativePath) {
  if (typeof baseUrl !== 'string') return null;
  const base = baseUrl.trim();
  if (base === '' || /[?#]/.test(base)) return null;
  let parsed;
  try {
    parsed = new URL(base);
  } catch {
    return null;
  }
  if (parsed.protocol !== 'http:' && parsed.protocol !== 'https:') return null;
  return `${base.endsWith('/') ? base : `${base}/`}${relativePath}`;
}

/**
 * A learner key or tutor id written as one path segment (percent-encoded), or null for a value
 * that cannot be one: empty, not text or number, or a dot segment that the address parser would
 * fold into its neighbours.
 * @param {unknown} value
 * @returns {string | null}
 */
export function pathSegment(value) {
  if (typeof value === 'number' ? !Number.isFinite(value) : typeof value !== 'string') return null;
  const text = String(value);
  if (text === '' || text === '.' || text === '..') return null;
  return encodeURIComponent(text);
}

/**
 * The general score backup.
 * @param {unknown} baseUrl
 * @param {Record<string, unknown>} payload see backup-payload.js
 */
export function generalBackupRequest(baseUrl, payload) {
  const url = serverAddress(baseUrl, OPERATION_PATHS.backup_udata);
  return url && formPost(url, payload);
}

/**
 * The mock backup of one category; null for an unknown category.
 * @param {unknown} baseUrl
 * @param {string} category "school-mock", "country-mock" or "teacher-mock"
 * @param {Record<string, unknown>} payload see backup-payload.js
 */
export function mockBackupRequest(baseUrl, category, payload) {
  const path = Object.prototype.hasOwnProperty.call(MOCK_BACKUP_PATHS, category) ? MOCK_BACKUP_PATHS[category] : null;
  const url = path && serverAddress(baseUrl, path);
  return url && formPost(url, payload);
}

/**
 * The sign-up request: exactly the seven form fields, in form order, values as entered.
 * @param {unknown} baseUrl
 * @param {Record<string, string>} fields
 */
export function signupRequest(baseUrl, fields) {
  const url = serverAddress(baseUrl, OPERATION_PATHS.add_user);
  if (!url) return null;
  return formPost(url, Object.fromEntries(SIGNUP_FIELDS.map((name) => [name, fields[name]])));
}

/**
 * The online subject catalogue of the learner's education system.
 * @param {unknown} baseUrl
 * @param {{key: string, system: string}} learner
 */
export function subjectCatalogueRequest(baseUrl, { key, system }) {
  const url = serverAddress(baseUrl, OPERATION_PATHS.load_all_online_subjects_by_eduSystem);
  return url && jsonQuery(url, { id: key, system });
}

/**
 * The subject update: the learner's whole identifier list after the addition, as one JSON text.
 * @param {unknown} baseUrl
 * @param {{subjects: string[] | string, system: string, user_id: string}} data
 */
export function subjectUpdateRequest(baseUrl, { subjects, system, user_id }) {
  const url = serverAddress(baseUrl, OPERATION_PATHS.update_user_subjects);
  const text = typeof subjects === 'string' ? subjects : JSON.stringify(subjects);
  return url && jsonQuery(url, { subjects: text, system, user_id });
}

/**
 * The tutor subscription, learner key and tutor id as path segments; null when either cannot
 * be one.
 * @param {unknown} baseUrl
 * @param {unknown} key the learner key
 * @param {unknown} tutorId
 */
export function tutorSubscriptionRequest(baseUrl, key, tutorId) {
  const learner = pathSegment(key);
  const tutor = pathSegment(tutorId);
  if (learner === null || tutor === null) return null;
  const url = serverAddress(baseUrl, `${OPERATION_PATHS.teacher_subscription}${learner}/${tutor}`);
  return url && plainFetch(url);
}
