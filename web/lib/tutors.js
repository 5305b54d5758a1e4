// Tutor subscriptions: which tutors the learner is subscribed to, what the tutors page shows,
// and whether a badge click may go on to ask the server. Nothing here stores anything.

import { escapeHtml } from './escape.js';

/** @param {unknown} value */
function isRecord(value) {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/**
 * A list held as a JSON text (`subscribed`, `teachers_students`); an empty list when the text is
 * absent, null or not a JSON list.
 * @param {unknown} text
 * @returns {unknown[]}
 */
export function jsonList(text) {
  if (typeof text !== 'string' || text.trim() === '') return [];
  try {
    const list = JSON.parse(text);
    return Array.isArray(list) ? list : [];
  } catch {
    return [];
  }
}

/**
 * The learner's subscriptions `{subject, teacher}`, ids as texts (badge attributes are texts).
 * @param {{subscribed?: unknown} | null | undefined} user
 * @returns {Array<{subject: string, teacher: string}>}
 */
export function subscriptions(user) {
  return jsonList(user ? user.subscribed : undefined)
    .filter(isRecord)
    .map((record) => ({ subject: String(record.subject), teacher: String(record.teacher) }));
}

/**
 * The tutors section as the page shows it: per subject (section order), each tutor's id, its
 * name escaped, and `taken` when the learner is subscribed to it. Subject names are escaped too;
 * a page attribute holding one reads back as the original name. Not a section: no subjects.
 * @param {unknown} section the profile's `teachers`
 * @param {{subscribed?: unknown} | null | undefined} user
 * @returns {Record<string, Array<{id: string, username: string, taken: boolean}>>}
 */
export function tutorsForDisplay(section, user) {
  if (!isRecord(section)) return {};
  const taken = new Set(subscriptions(user).map((record) => record.teacher));
  /** @type {Record<string, Array<{id: string, username: string, taken: boolean}>>} */
  const display = {};
  for (const [subject, tutors] of Object.entries(section)) {
    display[escapeHtml(subject)] = (Array.isArray(tutors) ? tutors : []).filter(isRecord).map((tutor) => ({
      id: escapeHtml(tutor.id),
      username: escapeHtml(tutor.username),
      taken: taken.has(String(tutor.id)),
    }));
  }
  return display;
}

/**
 * @typedef {{kind: 'no-subject'} | {kind: 'no-tutor'} | {kind: 'already-subscribed'}
 *   | {kind: 'ask', tutor: Record<string, any>, subjectId: unknown}} SubscriptionCheck
 */

/**
 * What a click on a tutor badge leads to, in order: a subject the learner does not follow, or a
 * tutor not in that subject's list, stops silently; a tutor who already teaches the learner, or
 * any subscription in that subject (one tutor per subject), gives the already-subscribed dialog;
 * otherwise the learner is asked to confirm.
 * @param {object} click
 * @param {unknown} click.section the profile's `teachers`
 * @param {unknown} click.subjects the learner's subject records
 * @param {Record<string, any>} click.user the learner's profile
 * @param {unknown} click.learnerKey
 * @param {string} click.subjectName the badge container's `data-key`
 * @param {string} click.tutorId the badge's `data-id`
 * @returns {SubscriptionCheck}
 */
export function subscriptionCheck({ section, subjects, user, learnerKey, subjectName, tutorId }) {
  const subject = (Array.isArray(subjects) ? subjects : []).find((record) => isRecord(record) && record.name === subjectName);
  if (!subject) return { kind: 'no-subject' };
  const tutors = isRecord(section) && Array.isArray(section[subjectName]) ? section[subjectName] : [];
  const tutor = tutors.find((record) => isRecord(record) && String(record.id) === String(tutorId));
  if (!tutor) return { kind: 'no-tutor' };
  if (jsonList(tutor.teachers_students).map(String).includes(String(learnerKey))) return { kind: 'already-subscribed' };
  if (subscriptions(user).some((record) => record.subject === String(subject.id))) return { kind: 'already-subscribed' };
  return { kind: 'ask', tutor, subjectId: subject.id };
}
