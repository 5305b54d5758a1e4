// The settings page: current learner card, learner switcher and "Update Information".
import { getItem } from '../ui/store.js';
import { _lang_switcher } from '../ui/lang.js';
import { _show_loader, _close } from '../ui/dialogs.js';
import { show_adverts } from '../ui/home.js';
import { _network_status, _reset } from '../ui/connectivity.js';
import { _display_qeta_users_fab, _display_user_in_settings } from '../ui/learners.js';

function setHtml(page, selector, key) {
  for (const el of page.querySelectorAll(selector)) el.innerHTML = _lang_switcher(key) ?? '';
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
  _show_loader();
  show_adverts();
  const [record, users] = await Promise.all([getItem('userData'), getItem('users')]);
  const user = record ? record.user : undefined;
  _display_qeta_users_fab(users, page.querySelector('#qeta-users-fab'));
  _display_user_in_settings(user);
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
