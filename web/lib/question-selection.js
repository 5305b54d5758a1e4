// What the evaluation chooser lists for a subject and which questions each entry hands to the
// quiz runner. Questions keep the subject's stored order unless shuffled.

/** Number of questions of a topic quiz. */
export const TOPIC_QUIZ_SIZE = 10;

/**
 * Shuffles in place (Fisher-Yates, from the end) and returns the same array.
 * @template T
 * @param {T[]} array
 * @param {() => number} [random] uniform in [0, 1)
 * @returns {T[]}
 */
export function shuffle(array, random = Math.random) {
  let current = array.length;
  while (current !== 0) {
    const r = Math.floor(random() * current);
    current -= 1;
    const picked = array[r];
    array[r] = array[current];
    array[current] = picked;
  }
  return array;
}

/**
 * Ascending by character code (case-sensitive), the order of every chooser list.
 * @param {string[]} names
 * @returns {string[]} a new sorted array
 */
export function sortByCode(names) {
  return [...names].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
}

/**
 * Subject names that have questions, sorted. An empty section is stored as `[]`.
 * @param {Record<string, unknown[]> | unknown[] | undefined} mcqs
 * @returns {string[]}
 */
export function subjectNames(mcqs) {
  return mcqs && !Array.isArray(mcqs) ? sortByCode(Object.keys(mcqs)) : [];
}

/**
 * The subject search: names whose lower-cased form matches the typed text taken as a regular
 * expression. null when the text is not a valid pattern (the list then stays as it was).
 * @param {string[]} names
 * @param {string} typed
 * @returns {string[] | null}
 */
export function matchSubjectNames(names, typed) {
  let pattern;
  try {
    pattern = new RegExp(String(typed).toLowerCase());
  } catch {
    return null;
  }
  return names.filter((name) => pattern.test(name.toLowerCase()));
}

/**
 * A question's usable topic entries: objects with a non-empty text `name`. Server-supplied
 * questions can carry a null in `topic_arr` or an entry without a name; those are skipped.
 * @param {any} question
 * @returns {{id?: string, name: string}[]}
 */
function topicsOf(question) {
  const entries = question && Array.isArray(question.topic_arr) ? question.topic_arr : [];
  return entries.filter(isTopicEntry);
}

/** @param {any} entry */
function isTopicEntry(entry) {
  return Boolean(entry) && typeof entry.name === 'string' && entry.name !== '';
}

/**
 * The topic search: topics containing the typed text, ignoring case, as a plain substring.
 * @param {string[]} topics
 * @param {string} typed
 * @returns {string[]}
 */
export function filterTopics(topics, typed) {
  const needle = String(typed ?? '').toLowerCase();
  return topics.filter((topic) => String(topic).toLowerCase().includes(needle));
}

/**
 * @typedef {{topics: string[], categories: string[], mockCategories: string[]}} ChooserLists
 */

/** @type {WeakMap<object, ChooserLists>} the lists of each frozen question array seen */
const listsOf = new WeakMap();

/**
 * The chooser's three lists of a subject, each distinct and sorted: the topic names (malformed
 * entries skipped, see topicsOf), the non-empty past-paper categories, and the personalised
 * mocks, the `mock_category` values whose third character is the question's own class.
 * A subject can hold thousands of questions and its chooser opens often, so the lists of a
 * frozen array (the store hands out the learner record deep-frozen) are kept for as long as that
 * array lives: it cannot have changed.
 * @param {any[]} questions
 * @returns {Readonly<ChooserLists>}
 */
export function chooserLists(questions) {
  const kept = listsOf.get(questions);
  if (kept) return kept;
  const topics = new Set();
  const categories = new Set();
  const mockCategories = new Set();
  for (const q of questions) {
    if (!q) continue;
    if (Array.isArray(q.topic_arr)) {
      for (const entry of q.topic_arr) if (isTopicEntry(entry)) topics.add(entry.name);
    }
    if (q.category) categories.add(q.category);
    const mock = q.mock_category;
    if (mock && String(mock).charAt(2) === String(q._class)) mockCategories.add(mock);
  }
  const lists = Object.freeze({
    topics: Object.freeze(sortByCode([...topics])),
    categories: Object.freeze(sortByCode([...categories])),
    mockCategories: Object.freeze(sortByCode([...mockCategories])),
  });
  if (Object.isFrozen(questions)) listsOf.set(questions, lists);
  return lists;
}

/**
 * A topic quiz: the topic's questions, shuffled when asked, at most ten.
 * @param {any[]} questions the subject's questions
 * @param {string} topic full topic name
 * @param {{shuffled?: boolean, random?: () => number}} [options]
 * @returns {any[]}
 */
export function questionsForTopic(questions, topic, { shuffled = false, random = Math.random } = {}) {
  const chosen = questions.filter((q) => topicsOf(q).some((entry) => entry.name === topic));
  if (shuffled) shuffle(chosen, random);
  return chosen.slice(0, TOPIC_QUIZ_SIZE);
}

/**
 * A past-paper category quiz: all its questions in stored order.
 * @param {any[]} questions
 * @param {string} category
 */
export function questionsForCategory(questions, category) {
  return questions.filter((q) => q.category === category);
}

/**
 * A personalised mock: every question of that mock category, in stored order.
 * @param {any[]} questions
 * @param {string} name
 */
export function questionsForMockCategory(questions, name) {
  return questions.filter((q) => q.mock_category === name);
}

/**
 * Number of questions the whole-subject mock asks for: the profile's `max` when it is a positive
 * whole number, otherwise every question (a subject with fewer simply gives all it has).
 * @param {unknown} max the profile's `max` (a text such as "50")
 * @param {number} available number of questions of the subject
 * @returns {number}
 */
export function wholeMockSize(max, available) {
  const text = String(max ?? '').trim();
  const size = /^\d+$/.test(text) ? Number(text) : 0;
  return size > 0 ? size : available;
}

/**
 * The whole-subject mock: always shuffled, then cut to the mock size. The subject's own array
 * is shuffled, as the chooser has always done, so the caller's copy changes order too.
 * @param {any[]} questions
 * @param {unknown} max
 * @param {() => number} [random]
 */
export function questionsForWholeMock(questions, max, random = Math.random) {
  shuffle(questions, random);
  return questions.slice(0, wholeMockSize(max, questions.length));
}

/**
 * The chooser's whole-subject entry text ("Mock Mode : 50 MCQs").
 * @param {string} mockModeMsg the interface string `mock_mode_msg`
 * @param {unknown} max
 * @param {number} available
 */
export function wholeMockEntryText(mockModeMsg, max, available) {
  return `${mockModeMsg} : ${wholeMockSize(max, available)} MCQs`;
}

/**
 * The questions of a past attempt that the subject still has, in the subject's stored order.
 * @param {any[]} questions
 * @param {string[]} qns the attempt's question ids
 */
export function reviewQuestions(questions, qns) {
  const ids = new Set(qns.map(String));
  return questions.filter((q) => ids.has(String(q.question_id)));
}

/**
 * Whether a quiz mode runs the countdown: every mode but the topic quiz's (none) is timed.
 * @param {string | null | undefined} category
 */
export function isTimedMode(category) {
  return Boolean(category);
}
