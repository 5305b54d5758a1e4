// The named students of one installation: the roster select's options, adding a student, the
// score-log entry of a marked quiz and the top-scores list. The roster is shared by every class.

/** Value of the select option that asks for a new student. */
export const ADD_STUDENT = 'add-student';

/**
 * Options of the roster select: "Choose Student", the students of the active class in roster
 * order (the one named `preselect` selected), then "Add Student".
 * @param {Array<{id: number, name: string, class: string}> | null | undefined} roster
 * @param {string} userClass the active learner profile's class
 * @param {string} [preselect]
 * @returns {Array<{value: string, text: string, selected: boolean}>}
 */
export function rosterOptions(roster, userClass, preselect) {
  const students = (Array.isArray(roster) ? roster : []).filter((s) => s && String(s.class) === String(userClass));
  return [
    { value: '', text: 'Choose Student', selected: false },
    ...students.map((s) => ({ value: String(s.id), text: s.name, selected: preselect !== undefined && s.name === preselect })),
    { value: ADD_STUDENT, text: 'Add Student', selected: false },
  ];
}

/**
 * The roster with a new student appended. Names are taken as typed, empty or repeated; ids
 * count up from 1 and are never reused because nobody is removed.
 * @param {Array<object> | null | undefined} roster
 * @param {string} name
 * @param {string} userClass
 */
export function addStudent(roster, name, userClass) {
  const list = Array.isArray(roster) ? roster : [];
  return [...list, { id: list.length + 1, name: String(name ?? ''), class: userClass }];
}

/**
 * The roster entry with the given id (in any class), or undefined.
 * @param {Array<{id: number}> | null | undefined} roster
 * @param {string | number} id
 */
export function findStudent(roster, id) {
  return Array.isArray(roster) ? roster.find((s) => s && String(s.id) === String(id)) : undefined;
}

/**
 * The name greeting the learner: the chosen student's, or "Anonymous".
 * @param {{name?: string} | null | undefined} chosen
 */
export function studentDisplayName(chosen) {
  return (chosen && chosen.name) || 'Anonymous';
}

/**
 * The score-log entry of a marked quiz, or null when no student is chosen or there is no
 * roster (nothing is logged then).
 * @param {any} attempt the attempt record
 * @param {{id: number} | null | undefined} chosen the chosen student
 * @param {Array<{id: number, name: string}> | null | undefined} roster
 * @param {string} userClass
 */
export function studentLogEntry(attempt, chosen, roster, userClass) {
  if (!chosen || !Array.isArray(roster)) return null;
  const student = findStudent(roster, chosen.id);
  return {
    name: student ? student.name : 'Anonymous',
    score: {
      percentage: attempt.report.percentage,
      subject: attempt.subject,
      topic: attempt.topic,
      date: attempt._date,
      class: userClass,
      id: attempt._numerical_order,
      score: attempt,
    },
  };
}

/**
 * Items of the top-scores page: every student of every class, in roster order.
 * @param {Array<{name: string, class?: string}> | null | undefined} roster
 * @returns {Array<{title: string, footer: string}>}
 */
export function topScoreItems(roster) {
  return (Array.isArray(roster) ? roster : []).map((s) => ({ title: s.name || 'ANONYMOUS', footer: s.class || '' }));
}
