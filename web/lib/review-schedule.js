// The review of a learner's mistakes: which questions come back on which day. A question answered
// wrongly or left blank in any quiz comes back the next day; answered right in a review it comes
// back after 1, 3, 7 and then 21 days, and a right answer after that last wait retires it.
//
// The schedule is stored per learner, but it is also what replaying the score list in marking
// order gives, so a learner without a stored schedule (older scores, a restored store) gets the
// same one back from the attempts.

/** The quiz label, and the mark of a review attempt in the score list. */
export const REVIEW_TOPIC = 'Review';

/** Days until a question answered right in review comes back, by how many times in a row. */
export const REVIEW_INTERVALS = Object.freeze([1, 3, 7, 21]);

/** Questions in one review, as in a topic quiz. */
export const REVIEW_QUIZ_SIZE = 10;

export const REVIEW_FORMAT = 'qeta-review-1';

/** @param {string} key the learner key */
export function reviewScheduleKey(key) {
  return `review_schedule_${key}`;
}

/**
 * @typedef {object} ReviewItem
 * @property {string} subject
 * @property {string} qn_id
 * @property {number} step right answers in review in a row (0 after a wrong one)
 * @property {string | null} due local day "YYYY-MM-DD" it comes back; null once retired
 * @property {number} last marking moment (ms) of the answer that set this entry
 *
 * @typedef {{format: string, items: ReviewItem[]}} ReviewSchedule
 */

const pad = (n, width = 2) => String(n).padStart(width, '0');

/**
 * The local calendar day of a moment, as "YYYY-MM-DD" (texts of this form sort as days do).
 * @param {number} ms
 */
export function dayText(ms) {
  const d = new Date(ms);
  return `${pad(d.getFullYear(), 4)}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

/**
 * The day n calendar days after a day text (daylight-saving changes do not shift it).
 * @param {string} day "YYYY-MM-DD"
 * @param {number} n
 */
export function addDays(day, n) {
  const [y, m, d] = day.split('-').map(Number);
  return dayText(new Date(y, m - 1, d + n, 12).getTime());
}

const itemKey = (subject, id) => `${subject}\u0000${id}`;
const isDay = (value) => typeof value === 'string' && /^\d{4}-\d{2}-\d{2}$/.test(value);
const isIdText = (value) => typeof value === 'string' || (typeof value === 'number' && Number.isFinite(value));

/** @returns {ReviewSchedule} */
export function emptySchedule() {
  return { format: REVIEW_FORMAT, items: [] };
}

/**
 * A stored (or imported) value read as a schedule; null when it is not one. Entries that are not
 * well formed are dropped one by one rather than losing the whole schedule.
 * @param {unknown} value
 * @returns {ReviewSchedule | null}
 */
export function readSchedule(value) {
  if (!value || typeof value !== 'object' || Array.isArray(value)) return null;
  const { format, items } = /** @type {any} */ (value);
  if (format !== REVIEW_FORMAT || !Array.isArray(items)) return null;
  const seen = new Map();
  for (const item of items) {
    if (!item || typeof item !== 'object' || typeof item.subject !== 'string' || !isIdText(item.qn_id)) continue;
    const step = item.step;
    if (!Number.isInteger(step) || step < 0 || step > REVIEW_INTERVALS.length + 1) continue;
    if (!(item.due === null || isDay(item.due)) || !Number.isSafeInteger(item.last)) continue;
    const entry = { subject: item.subject, qn_id: String(item.qn_id), step, due: item.due, last: item.last };
    const key = itemKey(entry.subject, entry.qn_id);
    const before = seen.get(key);
    if (!before || before.last < entry.last) seen.set(key, entry);
  }
  return { format: REVIEW_FORMAT, items: [...seen.values()] };
}

/** The parts of an attempt the schedule needs, or null when it lacks them. */
function answersOf(attempt) {
  if (!attempt || typeof attempt !== 'object' || typeof attempt.subject !== 'string') return null;
  const date = attempt._date;
  const report = attempt.report;
  if (!Number.isSafeInteger(date) || !report || typeof report !== 'object') return null;
  const correct = Array.isArray(report.correct) ? report.correct.filter(isIdText).map(String) : [];
  const wrong = Array.isArray(report.wrong)
    ? report.wrong.filter((w) => w && isIdText(w.qn_id)).map((w) => String(w.qn_id))
    : [];
  return { subject: attempt.subject, date, review: attempt.topic === REVIEW_TOPIC, correct, wrong };
}

/**
 * The schedule after one more marked attempt. Wrong or blank answers (in any quiz) come back the
 * next day; right answers move a question on only in a review. An answer older than the one that
 * set an entry does not change it. The schedule given is not changed.
 * @param {ReviewSchedule | null | undefined} schedule
 * @param {any} attempt an attempt record of the score list
 * @returns {ReviewSchedule}
 */
export function foldAttempt(schedule, attempt) {
  const base = schedule || emptySchedule();
  const answers = answersOf(attempt);
  if (!answers) return base;
  const byKey = new Map(base.items.map((item) => [itemKey(item.subject, item.qn_id), item]));
  foldInto(byKey, answers);
  return { format: REVIEW_FORMAT, items: [...byKey.values()] };
}

function foldInto(byKey, { subject, date, review, correct, wrong }) {
  const day = dayText(date);
  // Day arithmetic goes through the local calendar and is the costly part: once per attempt.
  const after = new Map();
  const daysAfter = (n) => {
    if (!after.has(n)) after.set(n, addDays(day, n));
    return after.get(n);
  };
  for (const id of wrong) {
    const key = itemKey(subject, id);
    const before = byKey.get(key);
    if (before && before.last > date) continue;
    byKey.set(key, { subject, qn_id: id, step: 0, due: daysAfter(1), last: date });
  }
  if (!review) return;
  for (const id of correct) {
    const key = itemKey(subject, id);
    const before = byKey.get(key);
    if (!before || before.due === null || before.last > date) continue;
    const step = before.step + 1;
    const due = step <= REVIEW_INTERVALS.length ? daysAfter(REVIEW_INTERVALS[step - 1]) : null;
    byKey.set(key, { subject, qn_id: id, step, due, last: date });
  }
}

/**
 * The schedule a score list gives, replayed in marking order (equal moments keep list order).
 * @param {unknown} scoreList
 * @returns {ReviewSchedule}
 */
export function scheduleFromScores(scoreList) {
  const attempts = (Array.isArray(scoreList) ? scoreList : []).map(answersOf).filter(Boolean);
  attempts.sort((a, b) => a.date - b.date);
  const byKey = new Map();
  for (const answers of attempts) foldInto(byKey, answers);
  return { format: REVIEW_FORMAT, items: [...byKey.values()] };
}

/**
 * The stored schedule when there is one, else the one the score list gives.
 * @param {unknown} stored
 * @param {unknown} scoreList
 * @returns {ReviewSchedule}
 */
export function currentSchedule(stored, scoreList) {
  return readSchedule(stored) || scheduleFromScores(scoreList);
}

function dueUnsorted(schedule, today, subject) {
  return schedule.items.filter((item) => item.due !== null && item.due <= today && (subject === undefined || item.subject === subject));
}

/**
 * Entries due on or before the day, the longest waiting first.
 * @param {ReviewSchedule} schedule
 * @param {string} today "YYYY-MM-DD"
 * @param {string} [subject] only this subject's
 * @returns {ReviewItem[]}
 */
export function dueItems(schedule, today, subject = undefined) {
  return dueUnsorted(schedule, today, subject)
    .sort((a, b) => (a.due < b.due ? -1 : a.due > b.due ? 1 : a.last - b.last));
}

/**
 * The questions of a review of one subject: the due ones the subject still has, the longest
 * waiting first, at most `size`; then in the subject's stored order, or shuffled.
 * @param {any[]} questions the subject's questions
 * @param {ReviewSchedule} schedule
 * @param {string} subject
 * @param {string} today
 * @param {{shuffled?: boolean, random?: () => number, size?: number, shuffle?: (a: any[], r: () => number) => any[]}} [options]
 * @returns {any[]}
 */
export function questionsForReview(questions, schedule, subject, today, options = {}) {
  const { shuffled = false, random = Math.random, size = REVIEW_QUIZ_SIZE, shuffle = null } = options;
  const byId = new Map();
  questions.forEach((question, position) => {
    const id = question ? String(question.question_id) : '';
    if (!byId.has(id)) byId.set(id, position);
  });
  const chosen = new Set();
  for (const item of dueItems(schedule, today, subject)) {
    if (chosen.size >= size) break;
    if (byId.has(item.qn_id)) chosen.add(byId.get(item.qn_id));
  }
  const picked = [...chosen].sort((a, b) => a - b).map((position) => questions[position]);
  return shuffled && shuffle ? shuffle(picked, random) : picked;
}

/**
 * How many questions are due on the day, over every subject, counting only questions the
 * content still has.
 * @param {ReviewSchedule} schedule
 * @param {string} today
 * @param {Record<string, any[]> | unknown} mcqs the learner content's questions by subject
 * @param {string} [subject] only this subject's
 */
export function dueCount(schedule, today, mcqs, subject = undefined) {
  const bySubject = mcqs && typeof mcqs === 'object' && !Array.isArray(mcqs) ? /** @type {Record<string, any>} */ (mcqs) : {};
  const ids = new Map();
  const idsOf = (name) => {
    if (!ids.has(name)) {
      const list = Object.hasOwn(bySubject, name) && Array.isArray(bySubject[name]) ? bySubject[name] : [];
      ids.set(name, new Set(list.map((q) => (q ? String(q.question_id) : ''))));
    }
    return ids.get(name);
  };
  return dueUnsorted(schedule, today, subject).filter((item) => idsOf(item.subject).has(item.qn_id)).length;
}

/**
 * Merges a schedule from elsewhere (another computer's file) into the local one: for each
 * question the entry set by the later answer stands, the local one on a tie. A value that is not
 * a schedule changes nothing.
 * @param {unknown} local
 * @param {unknown} incoming
 * @returns {{schedule: ReviewSchedule, changed: number} | null} null when incoming is not a schedule
 */
export function mergeReviewSchedules(local, incoming) {
  const theirs = readSchedule(incoming);
  if (!theirs) return null;
  const ours = readSchedule(local) || emptySchedule();
  const byKey = new Map(ours.items.map((item) => [itemKey(item.subject, item.qn_id), item]));
  let changed = 0;
  for (const item of theirs.items) {
    const key = itemKey(item.subject, item.qn_id);
    const before = byKey.get(key);
    if (before && before.last >= item.last) continue;
    byKey.set(key, item);
    changed += 1;
  }
  return { schedule: { format: REVIEW_FORMAT, items: [...byKey.values()] }, changed };
}
