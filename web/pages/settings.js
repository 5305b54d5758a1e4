// The settings page: current learner card, learner switcher, "Update Information" and the
// learning server's address.
import { getItem, learnerRecord } from '../ui/store.js';
import { _lang_switcher } from '../ui/lang.js';
import { _show_loader, _close, _alert, _toast } from '../ui/dialogs.js';
import { show_adverts } from '../ui/home.js';
import { _network_status, _reset } from '../ui/connectivity.js';
import { _display_qeta_users_fab, _display_user_in_settings } from '../ui/learners.js';
import { serverAddressSetting, storeServerAddress } from '../ui/server-setting.js';
import { REFUSAL_STRINGS } from '../lib/server-address.js';
import { exportScores, importScores } from '../ui/score-exchange.js';

function setHtml(page, selector, key) {
  for (const el of page.querySelectorAll(selector)) el.innerHTML = _lang_switcher(key) ?? '';
}

/**
 * Stores the typed server address when it passes the check (every online feature uses it from
 * the next request on), or says why it is refused and keeps the one in use.
 * @param {HTMLInputElement} input
 */
function saveServerAddress(input) {
  const result = storeServerAddress(input.value);
  if (!result.ok) {
    _alert(_lang_switcher(REFUSAL_STRINGS[result.reason]), _lang_switcher('server_err_title'));
    return;
  }
  input.value = result.address;
  _toast(result.address ? _lang_switcher('server_saved', result.address) : _lang_switcher('server_none'), 3000);
}

/** Fills the server address field with the address in use and arms its Save button and Enter. */
function armServerSetting(page) {
  setHtml(page, '.server-setting', 'server_setting');
  setHtml(page, '.server-setting-hint', 'server_setting_hint');
  setHtml(page, '#qeta-server-save', 'server_save');
  const input = /** @type {HTMLInputElement | null} */ (page.querySelector('#qeta-server-url'));
  const save = page.querySelector('#qeta-server-save');
  if (!input || !save) return;
  input.value = serverAddressSetting();
  save.addEventListener('click', (clickEvent) => {
    clickEvent.preventDefault();
    saveServerAddress(input);
  });
  input.addEventListener('keydown', (keyEvent) => {
    if (keyEvent.key !== 'Enter') return;
    keyEvent.preventDefault();
    // The refusal alert answers Enter on the document as its OK: this same key press must not
    // reach it and close the alert as it opens.
    keyEvent.stopPropagation();
    saveServerAddress(input);
  });
}

/**
 * Arms "Export my scores" and "Import scores" for the active learner: one at a time (a dialog is
 * open until the learner answers it), each saying how it ended.
 * @param {Element} page
 * @param {any} record the active learner record
 */
function armScoreFile(page, record) {
  setHtml(page, '.scores-file', 'scores_file');
  setHtml(page, '.scores-file-hint', 'scores_file_hint');
  setHtml(page, '.scores-export', 'scores_export');
  setHtml(page, '.scores-import', 'scores_import');
  let busy = false;
  const arm = (selector, run) => {
    const button = page.querySelector(selector);
    if (!button) return;
    button.addEventListener('click', async (clickEvent) => {
      clickEvent.preventDefault();
      if (busy) return;
      busy = true;
      try {
        const outcome = await run();
        if (outcome.kind === 'failed') _alert(outcome.text, _lang_switcher('scores_file'));
        else if (outcome.kind === 'done' && selector === '#qeta-scores-import') _alert(outcome.text, _lang_switcher('scores_file'));
        else if (outcome.kind === 'done') _toast(outcome.text, 4000);
      } finally {
        busy = false;
      }
    });
  };
  arm('#qeta-scores-export', () => (record ? exportScores(record) : Promise.resolve({ kind: 'failed', text: _lang_switcher('scores_export_failed', _lang_switcher('scores_export_unread')) })));
  arm('#qeta-scores-import', () => importScores(record));
}

/**
 * @param {any} event the framework's page:init event
 * @param {any} [pageData] the framework's page data (its `el` is the page element)
 */
export async function settingsPageInit(event, pageData) {
  const page = (pageData && pageData.el) || (event && event.target) || document;
  setHtml(document, '.settings-page .module-name', 'settings_page');
  setHtml(page, '.current-user', 'current_user');
  setHtml(page, '.resources', 'resources');
  armServerSetting(page);
  _show_loader();
  show_adverts();
  const [record, users] = await Promise.all([learnerRecord(), getItem('users')]);
  const user = record ? record.user : undefined;
  _display_qeta_users_fab(users, page.querySelector('#qeta-users-fab'));
  _display_user_in_settings(user);
  armScoreFile(page, record);
  const refresh = page.querySelector('#global-refresh');
  if (refresh) {
    refresh.addEventListener('click', (clickEvent) => {
      clickEvent.preventDefault();
      if (!_network_status('alert')) return;
      _show_loader(5000);
      _reset();
    });
  }
  setTimeout(_close, 500);
}
