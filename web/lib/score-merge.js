// Bringing a local score list in line with the server's copy (a "self_update" backup reply)
// without ever losing a local attempt: the server can only add attempts this installation lacks.
//
// The same attempt: in the score list, the same marking moment (`_date`), subject and quiz
// label; in a mock list, which keeps one attempt per exam, the same subject and exam name.
// `_numerical_order` is not part of it: it is the list length at marking time, so attempts from
// two installations share numbers.

/** @param {unknown} value */
function isRecord(value) {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** A marking moment as a number, from a number or a text of digits (how forms carry it back). */
function dateOf(value) {
  if (typeof value === 'number') return Number.isSafeInteger(value) && value >= 0 ? value : null;
  if (typeof value === 'string' && /^\d{1,16}$/.test(value)) return dateOf(Number(value));
  return null;
}

/** An integer from a number or a text of digits, else undefined. */
function integerOf(value) {
  if (typeof value === 'number' && Number.isSafeInteger(value)) return value;
  if (typeof value === 'string' && /^\d{1,15}$/.test(value)) return Number(value);
  return undefined;
}

const isIdText = (value) => typeof value === 'string' || (typeof value === 'number' && Number.isFinite(value));

/** A list of ids as texts, or null when it is not one. A missing list is empty: empty lists never travel. */
function idList(value) {
  if (value === undefined || value === null) return [];
  if (!Array.isArray(value) || !value.every(isIdText)) return null;
  return value.map(String);
}

/** The wrong answers as `{qn_id, u_ans?}`, or null when they are not that. */
function wrongList(value) {
  if (value === undefined || value === null) return [];
  if (!Array.isArray(value)) return null;
  const entries = [];
  for (const entry of value) {
    if (!isRecord(entry) || !isIdText(entry.qn_id)) return null;
    const { u_ans: answer } = entry;
    entries.push(typeof answer === 'string' && answer !== '' ? { qn_id: String(entry.qn_id), u_ans: answer } : { qn_id: String(entry.qn_id) });
  }
  return entries;
}

/** The percentage in the stored form: text with two decimals, or "NaN" as the server got it. */
function percentageOf(value) {
  if (typeof value === 'string' && value !== '') return value;
  if (typeof value === 'number') return Number.isFinite(value) ? value.toFixed(2) : 'NaN';
  return null;
}

/**
 * A server attempt rewritten in the local attempt format, or null when it is not a well-formed
 * attempt. Members the backups add to mock attempts (`class`, `category`, `percentage`,
 * `subject_id`) and anything unknown are left behind; the report's marking date, which never
 * travels, is rebuilt from `_date`.
 * @param {unknown} record
 * @returns {object | null}
 */
export function normaliseServerAttempt(record) {
  if (!isRecord(record) || !isRecord(record.report)) return null;
  const date = dateOf(record._date);
  const { subject, topic, report } = record;
  if (date === null || typeof subject !== 'string' || subject === '' || typeof topic !== 'string') return null;
  const correct = idList(report.correct);
  const qns = idList(report.qns);
  const wrong = wrongList(report.wrong);
  const percentage = percentageOf(report.percentage);
  if (!correct || !qns || !wrong || percentage === null) return null;

  const order = integerOf(record._numerical_order);
  const reportOrder = integerOf(report._numerical_order);
  const attempt = {
    ...(order === undefined ? {} : { _numerical_order: order }),
    _date: date,
    subject,
    topic,
    report: {
      ...(typeof report.class === 'string' || typeof report.class === 'number' ? { class: String(report.class) } : {}),
      correct,
      wrong,
      percentage,
      date: new Date(date),
      ...(typeof report.time === 'string' ? { time: report.time } : {}),
      ...(reportOrder === undefined ? {} : { _numerical_order: reportOrder }),
      qns,
    },
  };
  if (isIdText(record.tutor_id)) attempt.tutor_id = String(record.tutor_id);
  return attempt;
}

/**
 * The server's attempts in the local format, or null unless `db` is a list (or the JSON text of
 * a list) of well-formed attempts. One bad record rejects the whole copy: a partial reading of a
 * damaged reply is not a copy of anything.
 * @param {unknown} db
 * @returns {object[] | null}
 */
export function readServerAttempts(db) {
  let list = db;
  if (typeof db === 'string') {
    try {
      list = JSON.parse(db);
    } catch {
      return null;
    }
  }
  if (!Array.isArray(list)) return null;
  const attempts = list.map(normaliseServerAttempt);
  return attempts.every(Boolean) ? /** @type {object[]} */ (attempts) : null;
}

/** @typedef {(attempt: any) => string | null} AttemptIdentity */

/** @type {AttemptIdentity} */
const scoreIdentity = (attempt) => {
  const date = isRecord(attempt) ? dateOf(attempt._date) : null;
  return date === null ? null : JSON.stringify([date, attempt.subject, attempt.topic]);
};

/** @type {AttemptIdentity} */
const mockIdentity = (attempt) => (isRecord(attempt) ? JSON.stringify([attempt.subject, attempt.topic]) : null);

/**
 * @param {unknown} local
 * @param {unknown} db
 * @param {AttemptIdentity} identity
 * @returns {{list: any, added: number}}
 */
function merge(local, db, identity) {
  const server = readServerAttempts(db);
  // A stored value that is not a list is not ours to replace.
  const usable = Array.isArray(local) || local === null || local === undefined;
  if (!server || !usable) return { list: local, added: 0 };
  const mine = Array.isArray(local) ? local : [];
  const known = new Set(mine.map(identity).filter((id) => id !== null));
  const missing = [];
  for (const attempt of server) {
    const id = identity(attempt);
    if (known.has(id)) continue;
    known.add(id);
    missing.push(attempt);
  }
  if (missing.length === 0) return { list: local, added: 0 };

  // Local attempts keep their places; each new one goes before the first attempt marked later.
  // Taken in date order, that first later attempt never moves back, so one walk places them all
  // (a search per attempt made restoring thousands into an empty list take seconds).
  missing.sort((a, b) => a._date - b._date);
  const dates = mine.map((entry) => (isRecord(entry) ? dateOf(entry._date) : null));
  const list = [];
  let next = 0;
  for (const attempt of missing) {
    while (next < mine.length && !(dates[next] !== null && dates[next] > attempt._date)) list.push(mine[next++]);
    list.push(attempt);
  }
  while (next < mine.length) list.push(mine[next++]);
  return { list, added: missing.length };
}

/**
 * The score list after a general backup's "self_update": every local attempt kept, in place; the
 * server's attempts this list lacks added in order of `_date`. A `db` that is not a list of
 * well-formed attempts, or a stored value that is not a list, leaves it as it is (the same
 * value is returned); with no stored list the server's copy becomes the list.
 * @param {unknown} local the stored score list (or nothing)
 * @param {unknown} db the reply's copy
 * @returns {{list: any, added: number}} write `list` back only when `added` > 0
 */
export function mergeScoreList(local, db) {
  return merge(local, db, scoreIdentity);
}

/**
 * The mock list after a mock backup's "self_update", as mergeScoreList, except that an exam the
 * list already holds (same subject and exam name) is never added again: a mock list keeps one
 * attempt per exam.
 * @param {unknown} local the stored mock list (or nothing)
 * @param {unknown} db the reply's copy
 * @returns {{list: any, added: number}}
 */
export function mergeMockList(local, db) {
  return merge(local, db, mockIdentity);
}
