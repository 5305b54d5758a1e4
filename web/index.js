// Entry of the page logic: creates the application and the main view, publishes the functions
// the pages, the console and the host call as globals, runs the start-up once and binds the
// page handlers.
import { qeta } from './lib/config.js';
import { learningServerBase } from './ui/server-setting.js';
import { createApp } from './app.js';
import { shell } from './ui/shell.js';
import { getItem, setItem, load_param, backup_user_data, qetaStoreIdle } from './ui/store.js';
import { _lang_switcher } from './ui/lang.js';
import {
  _show_loader, _close, _toast, show_dialog, close_dialog, _show_loading_text, _preloader,
  alertInfo, _alert, _alert_quit, _check_assets, _err,
} from './ui/dialogs.js';
import {
  greetings, animateTextTyping, noticeSheet, show_adverts, _translate_home_page,
} from './ui/home.js';
import {
  create_all_users, _display_qeta_users_fab, _switch_users, _display_user_in_settings, _update_user,
} from './ui/learners.js';
import {
  _online_status, _network_status, _offline, check_status, _reset, onOnline, bindPullToRefresh,
} from './ui/connectivity.js';
import { _load_user, _popup_open, signup_user, _user_signup_with_modal } from './ui/popups.js';
import { showContacts } from './ui/contacts.js';
import { intro_stats, stats_analysis, show_charts } from './ui/intro.js';
import { get_img, customiseData, get_subject_details, _no_content } from './ui/content.js';
import { load_DOM } from './ui/renderer.js';
import { init } from './startup.js';
import { PAGE_HANDLERS, registerPageHandlers } from './pages/index.js';
import { GLOBALS as EVALUATION_GLOBALS } from './pages/evaluation/index.js';
import { GLOBALS as STUDY_GLOBALS } from './pages/study/index.js';
import { GLOBALS as ONLINE_GLOBALS } from './pages/online/index.js';

/** Which of the start page's libraries are present, by name. */
function libraryStatus() {
  const g = /** @type {any} */ (globalThis);
  return {
    framework7: typeof g.Framework7 === 'function',
    template7: typeof g.Template7 === 'function' || typeof g.Template7 === 'object',
    jquery: typeof g.jQuery === 'function',
    // eslint-disable-next-line no-undef
    db: typeof students !== 'undefined',
    chart: typeof g.Chart === 'function',
    localforage: typeof g.localforage === 'object' && g.localforage !== null,
    datatables: typeof g.jQuery === 'function' && typeof g.jQuery.fn.dataTable === 'function',
  };
}

// Read by the host's tests: every script before this one has run.
globalThis.qetaLibrariesLoaded = Object.values(libraryStatus()).every(Boolean);

const { app, mainView } = createApp(globalThis.Framework7);
const $$ = globalThis.Dom7;
Object.assign(shell, { app, mainView, $$ });

Object.assign(globalThis, {
  app, mainView, $$, qeta,
  init, getItem, setItem, load_param, backup_user_data, _update_user, qetaStoreIdle,
  _lang_switcher, _translate_home_page,
  _show_loader, _close, _toast, show_dialog, close_dialog, _show_loading_text, _preloader,
  alertInfo, _alert, _alert_quit, _check_assets, _err,
  greetings, animateTextTyping, noticeSheet, show_adverts,
  create_all_users, _display_qeta_users_fab, _switch_users, _display_user_in_settings,
  _online_status, _network_status, _offline, check_status, _reset, onOnline,
  _load_user, _popup_open, signup_user, _user_signup_with_modal, showContacts,
  intro_stats, stats_analysis, show_charts,
  get_img, customiseData, get_subject_details, _no_content, load_DOM,
  qetaLibraryStatus: libraryStatus,
}, EVALUATION_GLOBALS, STUDY_GLOBALS, ONLINE_GLOBALS);
// The address in use, read afresh: the settings page can change it while the program runs.
Object.defineProperty(globalThis, 'base_url', { get: learningServerBase, enumerable: true, configurable: true });

bindPullToRefresh();
/** Settles when the start-up sequence has run to its end (or stopped early). */
globalThis.qetaStartup = init();
registerPageHandlers($$, PAGE_HANDLERS);
