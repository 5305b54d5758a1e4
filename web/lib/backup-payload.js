// What the score backups send: the general backup (the whole profile and score list) and the
// mock backup of one category. Each backup carries the whole list; the server recognises what
// it already has.

import { qeta } from './config.js';
import { uscoreSummary } from './score-stats.js';

/** @param {unknown} value */
function isRecord(value) {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/**
 * The general backup's parameters, in the order they are sent, or null when there is nothing
 * to back up (no score list, or one without attempts).
 * @param {object} from
 * @param {string} from.key the learner key
 * @param {object} from.user the learner's whole profile
 * @param {unknown} from.quiz the stored score list
 * @param {unknown} [from.career] the pledged career, if stored
 * @param {unknown} [from.quizCount] the quiz counter, if stored
 * @returns {{_key: string, user: object, stats: object[], career: unknown, quiz: object[], quiz_count: unknown} | null}
 */
export function generalBackupPayload({ key, user, quiz, career, quizCount }) {
  const stats = uscoreSummary(quiz);
  if (!stats || stats.length === 0 || !Array.isArray(quiz)) return null;
  return { _key: key, user, stats, career: career ?? null, quiz, quiz_count: quizCount ?? null };
}

/** Members a mock backup adds to each attempt; an attempt's own members of these names give way. */
const ADDED = new Set(['class', 'category', 'percentage', 'subject_id']);

/**
 * The mock backup's parameters for one category, in the order they are sent, or null when it is
 * not to be sent: an unknown category, no stored list, a school mock for a learner without a
 * school, or an attempt whose subject is not among the learner's subjects.
 * @param {object} from
 * @param {string} from.category "school-mock", "country-mock" or "teacher-mock"
 * @param {string} from.key the learner key
 * @param {Record<string, any>} from.user the learner's profile (`class`, `system`, `school`)
 * @param {unknown} from.subjects the learner's subject records (`assets_temp.subjects`)
 * @param {unknown} from.list the category's stored mock list
 * @returns {{_key: string, school: unknown, teacher: 1 | null, system: unknown, new_data: object[]} | null}
 */
export function mockBackupPayload({ category, key, user, subjects, list }) {
  if (![qeta.school_mock, qeta.country_mock, qeta.teacher_mock].includes(category)) return null;
  if (!Array.isArray(list)) return null;

  let school = null;
  if (category === qeta.school_mock) {
    const first = Array.isArray(user.school) ? user.school[0] : undefined;
    if (!isRecord(first) || first.school_id === undefined || first.school_id === null || first.school_id === '') return null;
    school = first.school_id;
  }

  const subjectList = Array.isArray(subjects) ? subjects.filter(isRecord) : [];
  const newData = [];
  for (const record of list) {
    if (!isRecord(record)) return null;
    const subject = subjectList.find((entry) => entry.name === record.subject);
    if (!subject) return null;
    const own = Object.entries(record).filter(([member]) => !ADDED.has(member));
    newData.push({
      ...Object.fromEntries(own),
      class: user.class,
      category: record.topic,
      percentage: isRecord(record.report) ? record.report.percentage : undefined,
      subject_id: subject.id,
    });
  }

  return {
    _key: key,
    school,
    teacher: category === qeta.teacher_mock ? 1 : null,
    system: user.system,
    new_data: newData,
  };
}
