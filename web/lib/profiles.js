// The profile list operations, as pure functions over arrays of learner records.

/**
 * The class profiles of the content database, in member order.
 * @param {Record<string, object> | null | undefined} students
 * @returns {object[]}
 */
export function profilesOf(students) {
  return students && typeof students === 'object' ? Object.values(students) : [];
}

/**
 * The profile list after appending a learner record: entries without a `_key` member are
 * dropped; duplicates are kept (no check by key). No list (or not an array) gives [record].
 * @param {unknown} list stored value of `users`
 * @param {unknown} record
 * @returns {unknown[]}
 */
export function appendToProfileList(list, record) {
  if (!Array.isArray(list)) return [record];
  return [...list.filter((entry) => entry && typeof entry === 'object' && '_key' in entry), record];
}

/**
 * The profile list with every entry of the learner's key replaced by the refreshed entry (the
 * record plus `career` and `quiz`). Returns null when there is nothing to refresh (no record,
 * no list); a key not in the list leaves the list as it is.
 * @param {unknown} list stored value of `users`
 * @param {any} record the active learner record
 * @param {unknown} career value under career_pledge_<key>, null when absent
 * @param {unknown} quiz value under uscore_status_<key>, null when absent
 * @returns {unknown[] | null}
 */
export function refreshProfileList(list, record, career, quiz) {
  if (!Array.isArray(list) || !record || typeof record !== 'object') return null;
  const refreshed = { ...record, career: career ?? null, quiz: quiz ?? null };
  return list.map((entry) => (entry && entry._key === record._key ? refreshed : entry));
}

/**
 * Label of a learner in the switcher: its name, or "User " and its key when the name is empty.
 * @param {any} entry
 * @returns {string}
 */
export function switcherLabel(entry) {
  const name = entry && entry.user && entry.user.name;
  return name ? String(name) : `User ${entry._key}`;
}
