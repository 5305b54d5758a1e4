// Busy overlay, toasts, wait dialogs and alerts. Every limit is a plain timer that runs to its
// end: whoever finishes first, or the limit, hides the overlay. A dialog's timer closes only the
// dialog it opened, never one opened after it.
import { limitMs } from '../lib/limits.js';
import { shell } from './shell.js';
import { emit, EVENTS } from './events.js';
import { _lang_switcher } from './lang.js';

/** Hides the busy overlay; the argument is ignored. */
export function _close(param = null) {
  shell.app.preloader.hide();
}

/**
 * Shows the busy overlay and hides it after `time` ms (empty or 0: leaves it up).
 * @param {unknown} [time]
 */
export async function _show_loader(time = 20000) {
  shell.app.preloader.show();
  const limit = limitMs(time);
  if (limit !== null) setTimeout(_close, limit);
}

/**
 * Opens a toast that closes itself after `time` ms and hides the busy overlay at the same time.
 * @param {string} text HTML
 * @param {number} [time]
 */
export function _toast(text, time = 3000) {
  // Destroyed once closed, so a toast per message leaves nothing behind.
  const toast = shell.app.toast.create({ text, closeTimeout: time, destroyOnClose: true });
  toast.open();
  setTimeout(_close, time);
  return toast;
}

/**
 * Closes a dialog the caller opened, now: nothing when it has closed already; a dialog still
 * waiting behind another (the framework shows one dialog at a time) closes the moment it shows.
 * @param {any} dialog
 */
export function close_opened_dialog(dialog) {
  if (!dialog || dialog.destroyed || !dialog.$el) return;
  if (dialog.opened) {
    dialog.close();
    return;
  }
  if (dialog.qetaCloseOnOpen) return;
  dialog.qetaCloseOnOpen = true;
  dialog.once('open', () => dialog.close(false));
}

/**
 * After 1 s closes the given dialog; without one, whichever dialog is open then.
 * @param {any} [dialog]
 */
export function close_dialog(dialog = null) {
  setTimeout(() => (dialog ? close_opened_dialog(dialog) : shell.app.dialog.close()), 1000);
}

/**
 * Opens a wait dialog titled `text`, closed about 4 s later (3 s, then close_dialog's 1 s).
 * @param {string} text
 */
export function show_dialog(text) {
  const dialog = shell.app.dialog.preloader(text);
  setTimeout(() => close_dialog(dialog), 3000);
  return dialog;
}

/**
 * Opens a wait dialog titled `text`; with a limit, close_dialog runs after it (1 s more).
 * @param {string} text
 * @param {unknown} [time]
 */
export function _show_loading_text(text, time = 100000) {
  const dialog = shell.app.dialog.preloader(text);
  const limit = limitMs(time);
  if (limit !== null) setTimeout(() => close_dialog(dialog), limit);
  return dialog;
}

/**
 * Opens a wait dialog titled `text` and closes it after `time` ms.
 * @param {string} text
 * @param {number} [time]
 */
export function _preloader(text, time = 3000) {
  const dialog = shell.app.dialog.preloader(text);
  setTimeout(() => close_opened_dialog(dialog), time);
  return dialog;
}

/**
 * show_dialog, and after 1 s hide the overlay and close that dialog.
 * @param {string} text
 */
export function alertInfo(text) {
  const dialog = show_dialog(text);
  setTimeout(() => {
    _close();
    close_opened_dialog(dialog);
  }, 1000);
  return dialog;
}

/**
 * Alert with an optional title; OK closes it and then calls func.
 * @param {string} text
 * @param {string | null} [reason]
 * @param {(() => void) | null} [func]
 */
export function _alert(text, reason = null, func = null) {
  // An empty title (not undefined) keeps the framework from adding the application's name.
  shell.app.dialog.alert(text, reason ?? '', () => {
    if (typeof func === 'function') func();
  });
}

/**
 * Alert whose OK closes the open popup and dialog and goes one page back.
 * @param {string} text
 * @param {string | null} [reason]
 */
export function _alert_quit(text, reason = null) {
  shell.app.dialog.alert(text, reason ?? '', () => {
    shell.app.popup.close();
    shell.app.dialog.close();
    shell.mainView.router.back();
  });
}

/** Goes back to the first page of the current view's history, re-creating it. */
export function backToFirstPage() {
  const router = shell.app.views.current.router;
  // On the first page already, re-creating it would run its handler (and this check) again.
  if (router.history.length > 1) router.back(router.history[0], { force: true });
}

/**
 * The missing-content check: present data (anything but undefined or null) raises the overlay
 * and passes; otherwise alert, learner reset through the status check, back to the first page.
 * @param {unknown} data
 * @returns {boolean}
 */
export function _check_assets(data) {
  if (data !== undefined && data !== null) {
    _show_loader();
    return true;
  }
  _alert(_lang_switcher('no_content_msg'), _lang_switcher('no_content'));
  emit(EVENTS.STATUS_CHECK_REQUESTED, 'load');
  backToFirstPage();
  return false;
}

/**
 * The standard network-error report; returns false.
 * @param {unknown} [err]
 */
export function _err(err = null) {
  console.log(err);
  _toast(err, 3000);
  _alert(_lang_switcher('retry'), _lang_switcher('err_internet'));
  _close();
  return false;
}
