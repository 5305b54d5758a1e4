// The sign-up popup's form: its choices, its checks, the request and what a reply leads to.
import { learningServerBase } from '../../ui/server-setting.js';
import { escapeHtml } from '../../lib/escape.js';
import { signupFailure, validateEmail, _unumber } from '../../lib/signup-checks.js';
import { signupChoices } from '../../lib/signup-choices.js';
import { signupRequest } from '../../lib/server-operations.js';
import { parseReply, readSignupReply, refusalMessage } from '../../lib/server-reply.js';
import { getItem } from '../../ui/store.js';
import { contentProfiles, loadContentScript } from '../../ui/content-script.js';
import { shell } from '../../ui/shell.js';
import { _lang_switcher } from '../../ui/lang.js';
import { languageOf } from '../../lib/lang.js';
import { _show_loader, _close, _alert, _err, show_dialog, close_opened_dialog } from '../../ui/dialogs.js';
import { _network_status, onOnline } from '../../ui/connectivity.js';
import { on, EVENTS } from '../../ui/events.js';
import { _update_user } from '../../ui/learners.js';
import { sendRequest } from './transport.js';

export { validateEmail, _unumber };

const POPUP = '.popup-login';

/** @returns {import('../../lib/signup-choices.js').SystemChoices[]} */
function shippedChoices() {
  return signupChoices(contentProfiles() ?? null);
}

/** @param {string} selector */
function field(selector) {
  return /** @type {HTMLInputElement | HTMLSelectElement | null} */ (document.querySelector(`${POPUP} ${selector}`));
}

const OTHER_SCHOOL = 'qeta-other-school';

/**
 * Offers the choices in a list after its first option, the placeholder the page's labelling
 * writes (and rewrites, with its text as its value, whenever it labels the start page). The
 * school list ends with "Another school", for a school the class profiles do not name.
 * @param {HTMLSelectElement | null} select
 * @param {Array<{id: string, name: string}>} choices
 * @param {boolean} otherSchool
 */
function fillOptions(select, choices, otherSchool) {
  if (!select) return;
  const [placeholder] = select.options;
  // The placeholder is no choice: left on it, the list counts as not filled in.
  if (placeholder) placeholder.value = '';
  const option = (value, label, className) => {
    const el = document.createElement('option');
    el.value = value;
    el.textContent = label;
    el.className = className;
    return el;
  };
  const options = choices.map(({ id, name }) => option(id, name, 'qeta-choice'));
  if (otherSchool) options.push(option('', otherSchoolText().option, `qeta-choice ${OTHER_SCHOOL}`));
  select.replaceChildren(...[placeholder, ...options].filter(Boolean));
  select.selectedIndex = 0;
}

/** The choices of the education system the form holds, or null. */
function chosenSystem() {
  const input = /** @type {HTMLInputElement | null} */ (field('.input-system'));
  const id = input ? input.dataset.systemId : '';
  return (id && shippedChoices().find((choice) => choice.system.id === id)) || null;
}

/** Sets the chosen education system and offers its classes and schools. */
function chooseSystem(choice) {
  const input = /** @type {HTMLInputElement | null} */ (field('.input-system'));
  if (!input) return;
  input.value = choice ? choice.system.name : '';
  input.dataset.systemId = choice ? choice.system.id : '';
  fillOptions(/** @type {HTMLSelectElement} */ (field('.input-class')), choice ? choice.classes : [], false);
  fillOptions(/** @type {HTMLSelectElement} */ (field('.input-school')), choice ? choice.schools : [], !!choice);
}

/** Offers the chosen system's lists again when the page's labelling has emptied them. */
function restoreChoiceLists() {
  const choice = chosenSystem();
  const emptied = ['.input-class', '.input-school'].some((selector) => {
    const select = field(selector);
    return select && !select.querySelector('.qeta-choice');
  });
  if (choice && emptied) chooseSystem(choice);
}

/** Offers the education systems of the class profiles in an action sheet. */
async function openSystemChoice() {
  // The content script may still be loading after a start that did not need it.
  await loadContentScript();
  const systems = shippedChoices();
  if (systems.length === 0) return;
  const sheet = shell.app.actions.create({
    buttons: systems.map((choice) => ({ text: escapeHtml(choice.system.name), onClick: () => chooseSystem(choice) })),
  });
  // A new sheet is made at every opening: the closed one is destroyed, not kept.
  sheet.once('closed', () => setTimeout(() => sheet.destroy(), 0));
  sheet.open();
}

// Texts of the typed-school choice, which the shared string table does not carry.
const OTHER_SCHOOL_TEXTS = {
  en: { option: 'Another school…', ask: 'Type the name of your school', title: 'Your School' },
  fr: { option: 'Une autre école…', ask: 'Saisissez le nom de votre école', title: 'Votre école' },
};
const otherSchoolText = () => OTHER_SCHOOL_TEXTS[languageOf(navigator.language)];

/** "Another school": the learner types the school's name, which becomes the chosen option. */
function askForSchool(select) {
  shell.app.dialog.prompt(
    otherSchoolText().ask,
    otherSchoolText().title,
    (typed) => {
      const name = String(typed ?? '').trim();
      if (name === '') {
        select.selectedIndex = 0;
        return;
      }
      const option = document.createElement('option');
      option.value = name;
      option.textContent = name;
      option.className = 'qeta-choice';
      select.insertBefore(option, select.querySelector(`.${OTHER_SCHOOL}`));
      select.value = name;
    },
    () => {
      select.selectedIndex = 0;
    },
  );
}

/** @returns {Record<string, string>} the seven fields as entered */
export function readSignupFields() {
  const value = (selector) => {
    const el = field(selector);
    return el ? el.value : '';
  };
  const system = /** @type {HTMLInputElement | null} */ (field('.input-system'));
  return {
    gender: value('.input-gender'),
    name: value('.input-name'),
    email: value('.input-email'),
    system: system ? system.dataset.systemId ?? '' : '',
    number: value('.input-number'),
    school: value('.input-school'),
    class: value('.input-class'),
  };
}

/** Empties the form, its chosen system and the lists that depend on it. */
function clearSignupForm() {
  const form = /** @type {HTMLFormElement | null} */ (document.querySelector(`${POPUP} #signup-form`));
  if (form) form.reset();
  chooseSystem(null);
}

// One request in flight at a time: further presses are ignored until its reply or failure.
let requestInFlight = false;
let armed = false;

/**
 * The Sign Up button: checks the form, then sends it and handles the server's answer.
 * @returns {Promise<void>}
 */
export async function submitSignup() {
  if (requestInFlight) return;
  const fields = readSignupFields();
  const failure = signupFailure(fields);
  if (failure) {
    _alert(_lang_switcher(failure), _lang_switcher('err_signup'));
    return;
  }
  _show_loader(50000);
  if (!_network_status()) return;

  requestInFlight = true;
  const delivery = sendRequest(signupRequest(learningServerBase(), fields));
  _close();
  let result;
  try {
    result = await delivery;
  } finally {
    requestInFlight = false;
  }
  if (!result.ok) {
    _err(escapeHtml(result.error));
    return;
  }
  const parsed = parseReply(result.body);
  if (!parsed.ok) return;
  const outcome = readSignupReply(parsed.reply);
  if (outcome.kind === 'refused') {
    _alert(refusalMessage(outcome, _lang_switcher), _lang_switcher('err_login'));
  } else if (outcome.kind === 'success') {
    await _user_credentials_success(outcome.profile);
  }
}

/**
 * Stores a learner profile received from the server as a new learner, makes it the active
 * learner and closes the popup with a welcome.
 * @param {Record<string, any>} profile
 */
export async function _user_credentials_success(profile) {
  const users = await getItem('users');
  const welcome = show_dialog(_lang_switcher('welcome', profile.name, profile.class_public, profile.system_public, profile.zip, profile.contact));
  if (Array.isArray(users)) await _update_user(profile);
  else await _update_user(profile, 'new');
  onOnline();
  setTimeout(() => {
    clearSignupForm();
    _close();
    shell.app.popup.close(POPUP);
  }, 500);
  setTimeout(() => close_opened_dialog(welcome), 15000);
}

/**
 * Arms the form once, however often the popup opens: the Sign Up button, the education-system
 * chooser and the school list's "another school" entry. Each opening offers the chosen
 * system's lists again if the start page's labelling emptied them.
 */
export function armSignupForm() {
  restoreChoiceLists();
  if (armed) return;
  const button = document.querySelector(`${POPUP} #add-user`);
  if (!button) return;
  armed = true;
  button.addEventListener('click', (event) => {
    event.preventDefault();
    submitSignup();
  });
  field('.input-system')?.addEventListener('click', openSystemChoice);
  const school = /** @type {HTMLSelectElement | null} */ (field('.input-school'));
  school?.addEventListener('change', () => {
    const chosen = school.options[school.selectedIndex];
    if (chosen && chosen.classList.contains(OTHER_SCHOOL)) askForSchool(school);
  });
}

on(EVENTS.SIGNUP_POPUP_OPENED, armSignupForm);
