// The popup opener, the learner banner and opening the sign-up popup.
import { readRecord, learnerRecord } from './store.js';
import { shell } from './shell.js';
import { emit, EVENTS } from './events.js';
import { _close } from './dialogs.js';

/**
 * Opens the popup on the element (a click on its backdrop does not close it) and hides the
 * busy overlay.
 * @param {string | Element} selector
 */
export function _popup_open(selector) {
  const el = typeof selector === 'string' ? document.querySelector(selector) : selector;
  if (!el) return undefined;
  const popup = el.f7Modal || shell.app.popup.create({ el, closeByBackdropClick: false });
  popup.open();
  _close();
  return popup;
}

/**
 * Writes the learner banner of the home navigation bar from the active learner record, as text.
 * @param {Promise<any>} [recordPromise] the learner record when the caller already reads it
 */
export async function _load_user(recordPromise = undefined) {
  const record = await readRecord(recordPromise);
  if (!record || !record.user) return;
  const name = record.user.name ?? '';
  for (const el of document.querySelectorAll('.username-menu')) el.textContent = `Qeta Zudadir: ${name}`;
}

/** Opens the sign-up popup and arms its button. */
export function _user_signup_with_modal() {
  const popup = _popup_open('.popup-login');
  emit(EVENTS.SIGNUP_POPUP_OPENED, popup);
  return popup;
}

/**
 * Opens the sign-up popup: always with 'new-user', otherwise only when no learner record is
 * stored at all.
 * @param {string} [mode]
 */
export async function signup_user(mode = undefined) {
  if (mode === 'new-user') {
    _user_signup_with_modal();
    return;
  }
  const record = await learnerRecord();
  if (record === null || record === undefined) _user_signup_with_modal();
}
