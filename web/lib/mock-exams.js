// Dated mock exams set by the country, the school or a teacher: which ones the chooser offers
// for a subject, and the questions an exam hands to the quiz runner.

import { qeta } from './config.js';
import { shuffle } from './question-selection.js';

/** Profile member holding the exams of each mock mode. */
export const EXAM_LISTS = Object.freeze({
  [qeta.country_mock]: 'country_exams',
  [qeta.school_mock]: 'school_exams',
  [qeta.teacher_mock]: 'teacher_exams',
});

const EXAM_DATE = /^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2}))?(Z)?)?$/;

/**
 * An exam's `start_date` in ms, or NaN. Accepted: "2024-03-01", "2024-03-01 08:30",
 * "2024-03-01 08:30:00", "2024-03-01T08:30" and "2024-03-01T08:30:00", each of the timed forms
 * optionally ending in "Z" for UTC. Without "Z" the moment is local time, and a bare date is
 * local midnight, so an exam opens at the start of its day wherever the learner is (a date-only
 * text would otherwise be read as UTC midnight).
 * @param {unknown} text
 * @returns {number}
 */
export function parseExamDate(text) {
  const match = EXAM_DATE.exec(String(text ?? '').trim());
  if (!match) return NaN;
  const utc = match[7] === 'Z';
  const [year, month, day, hours, minutes, seconds] = match.slice(1, 7).map((n) => Number(n ?? 0));
  if (hours > 23 || minutes > 59 || seconds > 59) return NaN;
  const date = utc
    ? new Date(Date.UTC(year, month - 1, day, hours, minutes, seconds))
    : new Date(year, month - 1, day, hours, minutes, seconds);
  // Reject dates the calendar rolled over (2024-02-31).
  const [m, d] = utc ? [date.getUTCMonth(), date.getUTCDate()] : [date.getMonth(), date.getDate()];
  return m === month - 1 && d === day ? date.getTime() : NaN;
}

/**
 * The subject id exams are matched against: the subject record's `id`, or 1 without a record.
 * @param {{id?: string} | undefined} subjectRecord
 */
export function examSubjectId(subjectRecord) {
  return subjectRecord ? subjectRecord.id : 1;
}

/**
 * Exams of the subject whose start lies strictly before `now`, in the list's own order. An exam
 * with an unreadable start is never offered.
 * @param {any[] | undefined} exams
 * @param {string | number} subjectId
 * @param {number} now ms since 1970
 * @returns {any[]}
 */
export function startedExams(exams, subjectId, now) {
  if (!Array.isArray(exams)) return [];
  return exams.filter((exam) => String(exam.subject) === String(subjectId) && parseExamDate(exam.start_date) < now);
}

/**
 * @typedef {{id: string, text: string, tutorId?: string}} ExamEntry
 * @typedef {{visible: boolean, heading: string, entries: ExamEntry[]}} ExamSection
 */

/**
 * The chooser's three mock sections. Headings and entry texts are plain text (names from the
 * server). A section without started exams is hidden, except the teacher section of a profile
 * that has no teacher list at all, which stays in place, empty.
 * @param {any} user the learner profile
 * @param {string | number} subjectId
 * @param {number} now
 * @returns {{country: ExamSection, school: ExamSection, teacher: ExamSection}}
 */
export function examSections(user, subjectId, now) {
  const section = (exams, heading, entry) => ({
    visible: exams.length > 0,
    heading: exams.length > 0 ? heading : '',
    entries: exams.map(entry),
  });
  const dated = (exam) => ({ id: exam.id, text: `${exam.name}:${exam.start_date}` });
  const country = section(
    startedExams(user.country_exams, subjectId, now),
    `${user.country_name || ' Country'} Mock `,
    dated,
  );
  const school = section(
    startedExams(user.school_exams, subjectId, now),
    `${(user.school && user.school[0] && user.school[0].school_name) || 'School '} Mock`,
    dated,
  );
  const teacher = section(
    startedExams(user.teacher_exams, subjectId, now),
    `${(user.teacher && user.teacher[0] && user.teacher[0].name) || 'Teacher'} Mock`,
    (exam) => ({ id: exam.id, text: exam.name, tutorId: exam.tutor_id }),
  );
  if (!Array.isArray(user.teacher_exams)) teacher.visible = true;
  return { country, school, teacher };
}

/**
 * The exam a chooser entry names, looked up by id in the mode's list; undefined when gone.
 * @param {any} user the learner profile, read afresh at the click
 * @param {string} mode "country-mock", "school-mock" or "teacher-mock"
 * @param {string} id the entry's `data-category`
 */
export function findExam(user, mode, id) {
  const list = user && user[EXAM_LISTS[mode]];
  return Array.isArray(list) ? list.find((exam) => String(exam.id) === String(id)) : undefined;
}

/**
 * The question ids of an exam, as texts.
 * @param {{id?: string, mcqs: string}} exam
 * @returns {string[]}
 * @throws {Error} when `mcqs` is not a JSON array; such an exam does not start
 */
export function examQuestionIds(exam) {
  let ids;
  try {
    ids = JSON.parse(exam.mcqs);
  } catch (error) {
    throw new Error(`mock exam ${exam.id}: its question list is not valid JSON (${error.message})`);
  }
  if (!Array.isArray(ids)) throw new Error(`mock exam ${exam.id}: its question list is not an array`);
  return ids.map(String);
}

/**
 * An exam quiz: every subject question the exam lists, in the subject's stored order (not the
 * exam's), shuffled when asked. Ids that match nothing give a quiz without questions.
 * @param {any[]} questions the subject's questions
 * @param {{id?: string, mcqs: string}} exam
 * @param {{shuffled?: boolean, random?: () => number}} [options]
 * @throws {Error} see {@link examQuestionIds}
 */
export function questionsForExam(questions, exam, { shuffled = false, random = Math.random } = {}) {
  const ids = new Set(examQuestionIds(exam));
  const chosen = questions.filter((q) => ids.has(String(q.question_id)));
  return shuffled ? shuffle(chosen, random) : chosen;
}
