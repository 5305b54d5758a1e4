// Reading the learning server's replies: parsing the envelope without ever throwing, then testing
// each operation's fields in the order the server's answers are defined. A reply that matches
// nothing known changes nothing.


/** @param {unknown} value */
function isRecord(value) {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/**
 * @typedef {{ok: true, reply: Record<string, any>} | {ok: false, reason: 'not-json' | 'not-a-record'}} ParsedReply
 */

/**
 * Parses a reply body. Text that is not JSON, and JSON that is not an object (a list, a number,
 * null), is refused, never thrown. An object already parsed by a request helper is accepted.
 * @param {unknown} body
 * @returns {ParsedReply}
 */
export function parseReply(body) {
  let value = body;
  if (typeof body === 'string') {
    try {
      value = JSON.parse(body);
    } catch {
      return { ok: false, reason: 'not-json' };
    }
  }
  return isRecord(value) ? { ok: true, reply: value } : { ok: false, reason: 'not-a-record' };
}

/**
 * @typedef {object} BackupOutcome
 * @property {string | null} toast interface-string key of the toast to show, if any
 * @property {boolean} selfUpdate the server sent its copy of the attempts in `db`
 * @property {unknown} db that copy (undefined unless selfUpdate)
 */

/** @param {string | null} toast @param {Record<string, any>} [reply] @returns {BackupOutcome} */
function outcome(toast, reply) {
  return reply ? { toast, selfUpdate: true, db: reply.db } : { toast, selfUpdate: false, db: undefined };
}

/**
 * The general backup's reply: `err`, then `status`.
 * @param {Record<string, any>} reply
 * @returns {BackupOutcome}
 */
export function readGeneralBackupReply(reply) {
  if (reply.err) return outcome('err_update');
  if (reply.status === 'updated') return outcome('data_synced');
  if (reply.status === 'self_update') return outcome('data_synced', reply);
  return outcome(null);
}

/**
 * A mock backup's reply: `err`, then `message` "success", then `status`.
 * @param {Record<string, any>} reply
 * @returns {BackupOutcome}
 */
export function readMockBackupReply(reply) {
  if (reply.err) return outcome('err_update');
  if (reply.message === 'success') return outcome('success');
  if (reply.status === 'updated') return outcome('data_synced');
  if (reply.status === 'taken') return outcome('data_taken');
  if (reply.status === 'self_update') return outcome('data_synced', reply);
  return outcome(null);
}

/**
 * @typedef {{kind: 'success', profile: Record<string, any>}
 *   | {kind: 'refused', messageKey: string, value: string}
 *   | {kind: 'malformed'}} SignupOutcome
 */

/**
 * The sign-up reply. Success needs a profile record with a learner key (text or number); a
 * "success" without one is malformed and stores nothing. Any other status is a refusal naming
 * an interface string and the value to place in it.
 * @param {Record<string, any>} reply
 * @returns {SignupOutcome}
 */
export function readSignupReply(reply) {
  if (reply.status === 'success') {
    const profile = reply.data;
    const key = isRecord(profile) ? profile._key : undefined;
    const usable = (typeof key === 'string' && key.trim() !== '') || (typeof key === 'number' && Number.isFinite(key));
    return usable ? { kind: 'success', profile } : { kind: 'malformed' };
  }
  const { message, data } = reply;
  const plain = typeof data === 'string' || typeof data === 'number' || typeof data === 'boolean';
  return { kind: 'refused', messageKey: typeof message === 'string' ? message : '', value: plain ? String(data) : '' };
}

/**
 * The refusal's text: the interface string it names, with its value (the lookup escapes it: it
 * comes from the server and lands inside markup). A key that names no string gives ''.
 * @param {{messageKey: string, value: string}} refusal
 * @param {(key: string, a?: string) => unknown} lookup the interface-string lookup
 * @returns {string}
 */
export function refusalMessage({ messageKey, value }, lookup) {
  if (messageKey === '') return '';
  const text = lookup(messageKey, value);
  return typeof text === 'string' ? text : '';
}

/**
 * The catalogue entries of a successful catalogue reply, or null. Entries without a subject
 * record are left out; a missing topic list reads as empty (the subject cannot be added).
 * @param {Record<string, any>} reply
 * @returns {Array<{subject: {id: unknown, name: unknown}, topic: object[]}> | null}
 */
export function readCatalogueReply(reply) {
  if (reply.status !== 'success' || !Array.isArray(reply.tools)) return null;
  return reply.tools
    .filter((entry) => isRecord(entry) && isRecord(entry.subject))
    .map((entry) => ({ ...entry, topic: Array.isArray(entry.topic) ? entry.topic.filter(isRecord) : [] }));
}

/**
 * Whether the operation was done (subject update, tutor subscription).
 * @param {Record<string, any>} reply
 */
export function isDone(reply) {
  return reply.status === 'success';
}
