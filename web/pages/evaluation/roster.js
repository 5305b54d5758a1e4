// The student roster of the installation: the roster popup of the start page (choose or add a
// student), the chosen student, and the score log written at every marking.
import {
  ADD_STUDENT, rosterOptions, addStudent, findStudent, studentDisplayName, studentLogEntry,
} from '../../lib/student-roster.js';
import { escapeHtml } from '../../lib/escape.js';
import { getItem, setItem, load_param, serialiseKey, learnerRecord } from '../../ui/store.js';
import { shell } from '../../ui/shell.js';
import { _preloader } from '../../ui/dialogs.js';
import { _popup_open } from '../../ui/popups.js';
import { EVENTS, on } from '../../ui/events.js';

const ROSTER_KEY = 'psuedo_users';
const CHOSEN_KEY = 'psuedo_user';
const LOG_KEY = 'psuedo';

/** Delay between choosing a student and reloading the front end. */
const RELOAD_DELAY_MS = 500;

async function activeClass() {
  const record = await learnerRecord();
  return record && record.user ? record.user.class : undefined;
}

/**
 * Fills the roster select with the students of the active class.
 * @param {string} [preselect] name of the student to select
 */
export async function _load_users(preselect = undefined) {
  const [roster, userClass] = await Promise.all([getItem(ROSTER_KEY), activeClass()]);
  const select = document.getElementById('psuedo-users');
  if (!select) return;
  const options = rosterOptions(roster, userClass, preselect).map(({ value, text, selected }) => {
    const option = document.createElement('option');
    option.value = value;
    option.textContent = text;
    option.selected = selected;
    return option;
  });
  select.replaceChildren(...options);
}

/**
 * Asks for a new student's name and appends the student to the roster under `user`.
 * @param {string} text the prompt's text
 * @param {string} title the prompt's title
 * @param {string} user the roster's store key (psuedo_users)
 */
export function _prompt_users(text, title, user) {
  return shell.app.dialog.prompt(
    text,
    title,
    async (name) => {
      const typed = String(name ?? '');
      await serialiseKey(user, async () => {
        const [roster, userClass] = await Promise.all([getItem(user), activeClass()]);
        await setItem(user, addStudent(roster, typed, userClass));
      });
      _preloader(`Adding ${escapeHtml(typed)}`, 1000);
      setTimeout(() => _load_users(typed), 1000);
    },
    () => {
      _preloader('Leaving...', 1000);
    },
  );
}

/** Chooses the selected student, greets them and starts the front end again. */
async function chooseStudent() {
  const select = document.getElementById('psuedo-users');
  const value = select ? select.value : '';
  if (value === '') {
    _preloader('You must choose a user, create one and start', 3000);
    return;
  }
  if (value === ADD_STUDENT) return;
  const student = findStudent(await getItem(ROSTER_KEY), value);
  if (!student) return;
  const stored = setItem(CHOSEN_KEY, { ...student });
  _preloader(`Welcome back ${escapeHtml(student.name)}`, 3000);
  for (const el of document.querySelectorAll('#intro-stats .username')) el.textContent = studentDisplayName(student);
  // The choice must be stored before the page goes away.
  await Promise.all([stored, new Promise((resolve) => setTimeout(resolve, RELOAD_DELAY_MS))]);
  shell.app.fab.close();
  shell.app.popup.close('.popup-psuedo-users');
  globalThis.location.reload();
}

let bound = false;

/** Binds the popup's select and button once, however often the popup opens. */
function bindRosterPopup() {
  if (bound) return;
  const select = document.getElementById('psuedo-users');
  const button = document.getElementById('add-psuedo-user-btn');
  if (!select || !button) return;
  bound = true;
  select.addEventListener('change', () => {
    if (select.value === ADD_STUDENT) _prompt_users('Add Student', 'Qeta Zudadir', ROSTER_KEY);
  });
  button.addEventListener('click', (event) => {
    event.preventDefault();
    chooseStudent();
  });
}

/** Opens the roster popup with a fresh select. */
export async function openRosterPopup() {
  bindRosterPopup();
  await _load_users();
  return _popup_open('.popup-psuedo-users');
}

on(EVENTS.ROSTER_REQUESTED, openRosterPopup);

/**
 * Logs a marked attempt under the chosen student's name; nothing without a chosen student or
 * a roster.
 * @param {any} userScore the attempt record
 */
export async function add_psuedo_score(userScore) {
  const [chosen, roster] = await Promise.all([getItem(CHOSEN_KEY), getItem(ROSTER_KEY)]);
  const entry = studentLogEntry(userScore, chosen, roster, userScore && userScore.report ? userScore.report.class : undefined);
  if (!entry) return;
  await load_param(LOG_KEY, entry);
}
