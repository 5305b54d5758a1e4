// Every name the page logic publishes as a global, in one table. partGlobals holds the names
// the program's description defines (the start page's markup, the page templates, the host and
// the console call them by these names); TEST_SEAMS the short list that only the host, the tests
// and the benchmarks read. Nothing else is published: state lives in the store and the page.
import { qeta } from './lib/config.js';
import { qetaDateFormat } from './lib/date-format.js';
import { format_module_topic } from './lib/topic-label.js';
import { correct_category_time } from './lib/quiz-clock.js';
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
import { _online_status, _network_status, _offline, check_status, _reset, onOnline } from './ui/connectivity.js';
import { _load_user, _popup_open, signup_user, _user_signup_with_modal } from './ui/popups.js';
import { showContacts } from './ui/contacts.js';
import { intro_stats, stats_analysis, show_charts } from './ui/intro.js';
import { get_img, customiseData, get_subject_details, _no_content } from './ui/content.js';
import { load_DOM } from './ui/renderer.js';
import { init } from './startup.js';
import { generateQuiz, show_questions, submit_quiz, shuffle, _count_up, _count_down } from './pages/evaluation/quiz-runner.js';
import { initParamSizes } from './pages/evaluation/display-settings.js';
import { showResults, percentage_display, _uscore_status, _u_mock_status, _quiz_count } from './pages/evaluation/marking.js';
import { results_dom } from './pages/evaluation/results.js';
import {
  _chartData, stats_chart, _orientate_user, _compare_object_array, _uscore_stats,
} from './pages/evaluation/statistics.js';
import { _load_users, _prompt_users, add_psuedo_score } from './pages/evaluation/roster.js';
import { game_init } from './pages/evaluation/games.js';
import { read, read_stop } from './pages/study/speech.js';
import { format_partner } from './pages/study/partners.js';
import {
  display_user_subjects, getSubjectsOnline, load_online_subjects_dom, updateUserSubjects,
} from './pages/online/subjects.js';
import { validateEmail, _unumber, _user_credentials_success } from './pages/online/signup.js';
import { sync_scores, sync_mock_scores } from './pages/online/score-backup.js';

/**
 * Which of the start page's libraries are present, by name. The content script (`db`) is
 * loaded by the start-up itself, and only when it lays the learners out (see startup.js).
 */
export function libraryStatus() {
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

/**
 * The names the program's description defines, by area. The application object, the main view
 * and Dom7 exist only once the entry module has created them; `base_url` is published apart, as
 * a getter, since the settings page can change the address while the program runs.
 * @param {{ app: any, mainView: any, $$: any }} shell
 */
export function partGlobals({ app, mainView, $$ }) {
  return {
    // Application shell and start-up
    app, mainView, $$, qeta, init,
    // Store and learner record
    getItem, setItem, load_param, backup_user_data, _update_user,
    // Interface strings
    _lang_switcher, _translate_home_page,
    // Dialogs, toasts and loaders
    _show_loader, _close, _toast, show_dialog, close_dialog, _show_loading_text, _preloader,
    alertInfo, _alert, _alert_quit, _check_assets, _err,
    // Home page
    greetings, animateTextTyping, noticeSheet, show_adverts, showContacts, intro_stats, stats_analysis, show_charts,
    // Content and class profiles
    get_img, customiseData, get_subject_details, _no_content, load_DOM,
    create_all_users, _display_qeta_users_fab, _switch_users, _display_user_in_settings,
    // Connectivity, status check and sign-up
    _online_status, _network_status, _offline, check_status, _reset, onOnline,
    _load_user, _popup_open, signup_user, _user_signup_with_modal,
    validateEmail, _unumber, _user_credentials_success,
    // Evaluation: quiz runner, scoring, results and statistics, roster, game
    generateQuiz, show_questions, submit_quiz, shuffle, _count_up, _count_down, correct_category_time,
    initParamSizes,
    showResults, percentage_display, _uscore_status, _u_mock_status, _quiz_count,
    results_dom, format_module_topic, qetaDateFormat,
    _chartData, stats_chart, _orientate_user, _compare_object_array, _uscore_stats,
    _load_users, _prompt_users, add_psuedo_score,
    game_init,
    // Study pages
    read, read_stop, format_partner,
    // Subject catalogue and score backup
    display_user_subjects, getSubjectsOnline, load_online_subjects_dom, updateUserSubjects,
    sync_scores, sync_mock_scores,
  };
}

/**
 * Seams read only by the host, the tests and the benchmarks (values set where noted):
 * - qetaStoreIdle(): settles when no store write is in flight; the host waits on it at close.
 * - qetaLibraryStatus(): which of the start page's libraries are present (libraries test).
 * - qetaLibrariesLoaded: every script before the page logic has run (host and program tests;
 *   set by the entry module at load).
 * - qetaStartup: settles when the start-up sequence has ended (browser tests, benchmarks; set
 *   by the entry module).
 * - qetaHomeReady: epoch milliseconds of the home page becoming usable (program tests, start-up
 *   benchmark; set by the start-up sequence).
 * - qetaContentReady: settles once the start has the content it needs: the content script run
 *   (or failed to load) on a start that lays the learners out, at once on a start that does not
 *   load it (browser tests, start-up benchmark; set by the start-up sequence).
 */
export const TEST_SEAMS = Object.freeze({ qetaStoreIdle, qetaLibraryStatus: libraryStatus });
