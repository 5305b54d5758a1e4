// The online subject catalogue: which catalogue subjects the learner already follows, the
// request identifier of a subject in a class, and the popup's two lists as markup. Subject and
// class names come from the server and are written as text.

import { escapeHtml } from './escape.js';

/**
 * The learner's subject identifiers: the `subjects` JSON text of the profile parsed, or an empty
 * list when it is absent, empty or not a JSON list.
 * @param {{subjects?: unknown} | null | undefined} user
 * @returns {unknown[]}
 */
export function learnerSubjectIds(user) {
  const text = user ? user.subjects : undefined;
  if (typeof text !== 'string' || text.trim() === '') return [];
  try {
    const ids = JSON.parse(text);
    return Array.isArray(ids) ? ids : [];
  } catch {
    return [];
  }
}

/**
 * Splits the catalogue, keeping its order: entries whose subject id is one of the learner's
 * identifiers (exact equality, so a numeric id never matches a text one, and a subject held
 * only as a subject-class pair counts as absent) and the others.
 * @template {{subject: {id: unknown}}} Entry
 * @param {Entry[]} catalogue
 * @param {unknown[]} ids
 * @returns {{mine: Entry[], absent: Entry[]}}
 */
export function splitCatalogue(catalogue, ids) {
  const mine = [];
  const absent = [];
  for (const entry of catalogue) (ids.includes(entry.subject.id) ? mine : absent).push(entry);
  return { mine, absent };
}

/**
 * The identifier that asks for a subject in a class: subject 12 in class 5 gives "12-5".
 * @param {unknown} subjectId
 * @param {unknown} topicClass
 */
export function classRequestId(subjectId, topicClass) {
  return `${subjectId}-${topicClass}`;
}

const CHIP_STYLE = 'background-color: black; color: white; border-radius: 5px;';

/**
 * One absent subject: its name and one chip per class that teaches it.
 * @param {{subject: {id: unknown, name: unknown}, topic: Array<Record<string, unknown>>}} entry
 */
export function absentSubjectItem({ subject, topic }) {
  const chips = topic.map(
    (item) =>
      `<div class="topic-id" style="${CHIP_STYLE}" class-name="${escapeHtml(item.class_name)}" ` +
      `subject-name="${escapeHtml(item.topic_subj)}" topic-id="${escapeHtml(classRequestId(subject.id, item.topic_class))}">` +
      `${escapeHtml(item.class_name)}</div>`,
  );
  return `<li class="subject-item" subject-id="${escapeHtml(subject.id)}" style="display: flex">${escapeHtml(subject.name)} ${chips.join('')}</li>`;
}

/**
 * One subject the learner follows.
 * @param {{subject: {id: unknown, name: unknown}}} entry
 */
export function learnerSubjectItem({ subject }) {
  return `<li class="subject-item" subject-ids="${escapeHtml(subject.id)}">${escapeHtml(subject.name)}</li>`;
}

/**
 * The markup of the popup's two lists.
 * @param {{mine: any[], absent: any[]}} split
 * @returns {{absent: string, mine: string}}
 */
export function catalogueMarkup({ mine, absent }) {
  return { absent: absent.map(absentSubjectItem).join(''), mine: mine.map(learnerSubjectItem).join('') };
}
