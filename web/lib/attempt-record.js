// The attempt record kept for every marked quiz, and how the score list, the mock lists and the
// quiz counter change when one is added. The store writers call these; nothing here stores.

import { qeta } from './config.js';
import { percentageText, quizPercentage } from './grading.js';

/** Store-key prefix of each mock mode's list. */
const MOCK_LIST_PREFIXES = Object.freeze({
  [qeta.school_mock]: 'u_school_mock_',
  [qeta.country_mock]: 'u_country_mock_',
  [qeta.teacher_mock]: 'u_teacher_mock_',
});

/** @param {string} key the learner key */
export function scoreListKey(key) {
  return `uscore_status_${key}`;
}

/** @param {string} key the learner key */
export function quizCountKey(key) {
  return `uquiz_count_${key}`;
}

/**
 * The mock list an attempt of this mode also goes to, or null for the other modes.
 * @param {string | null | undefined} mode
 * @param {string} key the learner key
 * @returns {string | null}
 */
export function mockListKey(mode, key) {
  const prefix = MOCK_LIST_PREFIXES[mode];
  return prefix ? `${prefix}${key}` : null;
}

/**
 * @typedef {{qn_id: string, u_ans?: string}} WrongAnswer
 * @typedef {{correct: string[], wrong: WrongAnswer[], qns: string[]}} Marks
 */

/**
 * Marks the picks against the stored answers: choice "a" is always the right one. A blank
 * question goes to `wrong` without a `u_ans`.
 * @param {Array<{question_id: string}>} questions in quiz order
 * @param {Array<string | null | undefined>} picks the picked key per question, in the same order
 * @returns {Marks}
 */
export function markAnswers(questions, picks) {
  /** @type {Marks} */
  const marks = { correct: [], wrong: [], qns: [] };
  questions.forEach((question, i) => {
    const id = question.question_id;
    const pick = picks[i];
    marks.qns.push(id);
    if (pick === 'a') marks.correct.push(id);
    else marks.wrong.push(pick ? { qn_id: id, u_ans: pick } : { qn_id: id });
  });
  return marks;
}

/**
 * The `_numerical_order` of the next attempt: one more than the score list holds.
 * @param {unknown[] | null | undefined} scoreList
 */
export function nextNumericalOrder(scoreList) {
  return (Array.isArray(scoreList) ? scoreList.length : 0) + 1;
}

/**
 * Builds the attempt record. `tutor_id` is present on teacher mock attempts only.
 * @param {object} fields
 * @param {string} fields.subject subject name
 * @param {string} fields.topic the quiz label
 * @param {{class?: string}} fields.user the learner profile
 * @param {Marks} fields.marks
 * @param {string} fields.time the stored time text
 * @param {number} fields.now moment of marking, ms since 1970
 * @param {number} fields.numericalOrder
 * @param {string | null} [fields.category] the quiz mode
 * @param {string | null} [fields.tutorId] the teacher exam's `tutor_id`
 */
export function buildAttempt({ subject, topic, user, marks, time, now, numericalOrder, category = null, tutorId = null }) {
  const attempt = {
    _numerical_order: numericalOrder,
    _date: now,
    subject,
    topic,
    report: {
      class: user.class,
      correct: [...marks.correct],
      wrong: marks.wrong.map((entry) => ({ ...entry })),
      percentage: percentageText(quizPercentage(marks.correct.length, marks.qns.length)),
      date: new Date(now),
      time,
      _numerical_order: numericalOrder,
      qns: [...marks.qns],
    },
  };
  if (category === qeta.teacher_mock) attempt.tutor_id = tutorId;
  return attempt;
}

/**
 * The score list with the attempt appended (a one-element list when there was none).
 * @param {unknown[] | null | undefined} list
 * @param {object} attempt
 */
export function appendAttempt(list, attempt) {
  return Array.isArray(list) ? [...list, attempt] : [attempt];
}

/**
 * The mock list after an attempt, or null when nothing is to be stored (and no backup sent):
 * a list holding exactly one record of the same subject and exam keeps that first attempt.
 * With two or more such records already there the attempt is appended, as stored lists and the
 * server have always been fed.
 * @param {Array<{subject: string, topic: string}> | null | undefined} list
 * @param {{subject: string, topic: string}} attempt
 * @returns {object[] | null}
 */
export function mockListAfter(list, attempt) {
  if (!Array.isArray(list)) return [attempt];
  const same = list.filter((record) => record && record.subject === attempt.subject && record.topic === attempt.topic);
  return same.length === 1 ? null : [...list, attempt];
}

/**
 * The quiz counter after one more marked quiz: a stored number other than 0 plus one, else 1.
 * @param {unknown} stored
 * @returns {number}
 */
export function nextQuizCount(stored) {
  return typeof stored === 'number' && Number.isFinite(stored) && stored !== 0 ? stored + 1 : 1;
}
