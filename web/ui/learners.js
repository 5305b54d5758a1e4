// The class profiles as learners: laying them out at start, the switcher, switching, the
// current-learner card and storing a signed-up learner.
import { CONTENT_FINGERPRINT } from '../lib/config.js';
import { profilesOf, switcherLabel } from '../lib/profiles.js';
import { getItem, setItem, backup_user_data, contentStore } from './store.js';
import { shell } from './shell.js';
import { _lang_switcher } from './lang.js';
import { _show_loader } from './dialogs.js';
import { _load_user, signup_user } from './popups.js';
import { _reset } from './connectivity.js';

/**
 * Lays the content's class profiles out as the profile list and makes `f5` the active learner,
 * with the active learner's entry already refreshed as the start-up's refresh would leave it.
 * The writes are started, not awaited (the returned promise settles once they are issued).
 * Parts the store still holds exactly as this content would lay them out (its start marker
 * says so) are not written again: a 26 MB list costs seconds to write.
 * @param {Record<string, any>} students
 * @returns {Promise<{ parts: {users: boolean, record: boolean}, written: Promise<import('./store.js').LayoutResult> }>}
 */
export async function create_all_users(students) {
  const active = students ? students.f5 : undefined;
  const parts = active && typeof active === 'object'
    ? await contentStore.plan(CONTENT_FINGERPRINT, String(active._key))
    : { users: true, record: true };
  return { parts, written: contentStore.layOut(profilesOf(students), active, parts) };
}

function switcherEntry(id, label) {
  const link = document.createElement('a');
  link.className = 'fab-label-button link qeta-contact-icons';
  link.setAttribute('href', '#');
  if (label !== null) {
    const span = document.createElement('span');
    span.className = 'fab-label';
    span.textContent = label;
    link.appendChild(span);
  }
  const icon = document.createElement('i');
  icon.className = 'icon f7-icons color-black qeta-add-contact';
  icon.style.fontSize = '2em';
  icon.id = id;
  icon.textContent = label === null ? 'add' : 'person';
  link.appendChild(icon);
  return link;
}

/**
 * Renders the learner switcher into the container: one entry per learner with a `_key`, then
 * the add entry; each asks for confirmation and then switches (or opens the sign-up popup).
 * @param {unknown} users the profile list
 * @param {string | Element} container
 */
export function _display_qeta_users_fab(users, container) {
  if (!Array.isArray(users) || users.length === 0) return;
  const targets = typeof container === 'string' ? document.querySelectorAll(container) : [container];
  for (const target of targets) {
    if (!target) continue;
    const entries = users
      .filter((entry) => entry && typeof entry === 'object' && '_key' in entry)
      .map((entry) => [String(entry._key), switcherEntry(String(entry._key), switcherLabel(entry))]);
    entries.push(['0', switcherEntry('0', null)]);
    target.replaceChildren(...entries.map(([, el]) => el));
    for (const [key, el] of entries) {
      el.addEventListener('click', (event) => {
        event.preventDefault();
        shell.app.dialog.confirm(_lang_switcher('switch_user_msg'), _lang_switcher('switch_user'), () => {
          _show_loader(1000);
          if (key === '0') signup_user('new-user');
          else _switch_users(key);
        });
      });
    }
  }
}

/**
 * Makes the profile-list entry with that key the active learner record; then the settings
 * card and the banner follow. Without a list or such an entry nothing changes.
 * @param {string} key
 */
export async function _switch_users(key) {
  const users = await getItem('users');
  if (!Array.isArray(users)) return;
  const entry = users.find((candidate) => candidate && String(candidate._key) === String(key));
  if (!entry) return;
  await setItem('userData', entry);
  _display_user_in_settings(entry.user);
  _load_user();
}

function bold(text, className = '') {
  const b = document.createElement('b');
  if (className) b.className = className;
  b.textContent = text ?? '';
  return b;
}

function line(parent, label, value, className = '') {
  const span = document.createElement('span');
  span.innerHTML = _lang_switcher(label) ?? '';
  parent.append(span, bold(value, className), document.createElement('br'));
}

/**
 * Renders the current-learner card of the settings page from a profile; profile values are
 * written as text.
 * @param {any} user
 */
export function _display_user_in_settings(user) {
  if (!user || typeof user !== 'object') return;
  for (const container of document.querySelectorAll('#user-account')) {
    const iconRow = document.createElement('div');
    iconRow.className = 'row';
    const icon = document.createElement('i');
    icon.className = 'f7-icons color-theme-blue';
    icon.style.fontSize = '3em';
    icon.textContent = 'person';
    iconRow.appendChild(icon);

    const details = document.createElement('div');
    details.className = 'qeta-user-details';
    details.style.marginTop = '15px';
    const heading = document.createElement('div');
    heading.innerHTML = _lang_switcher('user_details') ?? '';
    details.appendChild(heading);
    if (user.name) line(details, 'user_name', user.name);
    line(details, 'user_gender', user.gender_public);
    line(details, 'user_class', user.class_public);
    const school = Array.isArray(user.school) ? user.school[0] : null;
    if (school && school.school_name) line(details, 'user_school', school.school_name, 'settings_school_name');
    line(details, 'user_educational_system', user.system_public);
    details.appendChild(document.createElement('hr'));
    const focal = document.createElement('span');
    focal.innerHTML = _lang_switcher('focal_point') ?? '';
    const phone = document.createElement('a');
    phone.className = 'link external';
    phone.setAttribute('href', `tel:${user.zip ?? ''}${user.contact ?? ''}`);
    phone.textContent = user.contact ?? '';
    details.append(focal, phone);

    container.replaceChildren(iconRow, details);
  }
}

/**
 * Makes a signed-up learner's profile the active learner. "new": the only entry of a new
 * profile list, then overlay and reset. Otherwise: refresh the current entry, append and
 * activate the new learner, and re-render the switcher from the list as it was read.
 * @param {any} profile
 * @param {string | null} [mode]
 */
export async function _update_user(profile, mode = null) {
  const record = { _key: profile._key, user: profile };
  if (mode === 'new') {
    await setItem('userData', record, 'users');
    _show_loader(0);
    _reset();
    return;
  }
  const users = await getItem('users');
  await backup_user_data();
  setItem('userData', record, 'users').then(() => {
    _reset();
    _display_user_in_settings(profile);
    _load_user();
  });
  const listed = Array.isArray(users) ? [...users, record] : [record];
  _display_qeta_users_fab(listed, '#qeta-users-fab');
}
