// Connectivity gate, status check, learner reset and the home page's pull-to-refresh.
import { getItem, setItem, readRecord } from './store.js';
import { shell } from './shell.js';
import { on, EVENTS } from './events.js';
import { _lang_switcher } from './lang.js';
import { _show_loader, _close, _toast, _alert, _alert_quit, _show_loading_text, close_opened_dialog } from './dialogs.js';
import { signup_user } from './popups.js';

/** @returns {'online' | 'offline'} the web view's connection flag */
export function _online_status() {
  return navigator.onLine ? 'online' : 'offline';
}

/**
 * The gate before every server operation. Offline: overlay (20 s), and with any non-empty
 * argument the offline alert instead; false. Online: the "online" toast; true.
 * @param {unknown} [show_alert]
 */
export function _network_status(show_alert = null) {
  if (_online_status() === 'offline') {
    _show_loader();
    if (show_alert) {
      _close();
      _alert(_lang_switcher('offline'), _lang_switcher('err_internet'));
    }
    return false;
  }
  _toast(_lang_switcher('online'), 3000);
  return true;
}

/** On a page that needs the network: offline, the alert whose OK leaves the page. */
export function _offline() {
  if (_online_status() === 'offline') _alert_quit(_lang_switcher('offline'), _lang_switcher('err_internet'));
}

/**
 * The status check: overlay; with `load` the learner reset; otherwise the sign-up popup when no
 * learner record is stored. The overlay covers the check and goes when it ends (after a reset,
 * when the reset's own check ends); its 100 s limit stays as the bound.
 * @param {unknown} [load]
 * @param {Promise<any>} [recordPromise] the learner record when the caller already reads it
 * @returns {Promise<void>} settles when the check has ended (with `load`, once the reset is started)
 */
export async function check_status(load = null, recordPromise = undefined) {
  _show_loader(100000);
  if (load) {
    // The reset's own status check, once it has ended, takes this overlay down.
    _show_loader(10000);
    _reset();
    return;
  }
  const record = await readRecord(recordPromise);
  if (record === null || record === undefined) await signup_user();
  _close();
}

/**
 * The learner reset: a wait dialog, the profile's three memo stamps set to "1" and stored, and
 * the status check 500 ms after the save. The dialog goes when that check has ended (30 s at
 * most, and close_dialog's further second).
 * @returns {Promise<void>} settles when the record is saved
 */
export async function _reset() {
  const dialog = _show_loading_text(_lang_switcher('reset_processing_text'), 30000);
  const record = await getItem('userData');
  if (record && record.user && typeof record.user === 'object') {
    record.user.class_memo = '1';
    record.user.system_memo = '1';
    record.user.student_memo = '1';
    await setItem('userData', record);
  }
  const done = () => close_opened_dialog(dialog);
  setTimeout(() => check_status().then(done, done), 500);
}

/** Runs the status check; after a sign-up and on pull-to-refresh. */
export function onOnline() {
  return check_status();
}

/** Binds pull-to-refresh on the home page's content (also on a re-created home page). */
export function bindPullToRefresh() {
  shell.$$(document).on('ptr:refresh', '.ptr-content', (event) => {
    const ptrEl = event.target;
    if (_network_status('alert')) onOnline();
    setTimeout(() => shell.app.ptr.done(ptrEl), 3000);
  });
}

on(EVENTS.STATUS_CHECK_REQUESTED, (load) => check_status(load));
