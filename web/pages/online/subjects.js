// The subjects page: the learner's subjects as chips, the server's catalogue in a popup, and
// asking the server to add a subject of a class. The local learner record is never changed
// here; a successful request runs the learner reset.
import { learningServerBase } from '../../ui/server-setting.js';
import { escapeHtml } from '../../lib/escape.js';
import { jsonQuery, withQuery } from '../../lib/wire-format.js';
import { OPERATION_PATHS, serverAddress } from '../../lib/server-operations.js';
import { isDone, readCatalogueReply } from '../../lib/server-reply.js';
import { catalogueMarkup, learnerSubjectIds, splitCatalogue } from '../../lib/subject-catalogue.js';
import { learnerRecord } from '../../ui/store.js';
import { shell } from '../../ui/shell.js';
import { _lang_switcher } from '../../ui/lang.js';
import { _show_loader, _close } from '../../ui/dialogs.js';
import { _network_status, _reset } from '../../ui/connectivity.js';
import { _popup_open } from '../../ui/popups.js';
import { load_DOM } from '../../ui/renderer.js';
import { sendRequest } from './transport.js';

const BOARD = '.subjects-board-container';

/** @param {unknown} value */
const isRecord = (value) => typeof value === 'object' && value !== null && !Array.isArray(value);

/**
 * Renders the learner's subject records as chips (names as text) and closes the busy overlay
 * one second later. Nothing without records.
 * @param {unknown} subjects the learner's `assets_temp.subjects`
 * @param {string | Element} template
 * @param {string | Element} placeholder
 */
export function display_user_subjects(subjects, template, placeholder) {
  if (!subjects) return;
  const records = (Array.isArray(subjects) ? subjects : []).filter(isRecord);
  load_DOM(template, records.map((record) => ({ id: escapeHtml(record.id), name: escapeHtml(record.name) })), placeholder);
  setTimeout(_close, 1000);
}

/**
 * The catalogue address for a learner: the operation with `?id=` and `&system=`; null without
 * a server.
 * @param {{_key: unknown, user: Record<string, any>}} record
 */
export function catalogueAddress(record) {
  const url = serverAddress(learningServerBase(), OPERATION_PATHS.load_all_online_subjects_by_eduSystem);
  return url && withQuery(url, { id: record._key, system: record.user.system });
}

/**
 * Fetches the server's catalogue and shows it. Offline: the offline alert, nothing sent.
 * @param {string | null} url
 */
export async function getSubjectsOnline(url) {
  _show_loader(20000);
  if (!_network_status('alert')) return;
  const delivery = await sendRequest(url ? jsonQuery(url) : null);
  if (!delivery.ok || !isRecord(delivery.body)) return;
  const catalogue = readCatalogueReply(delivery.body);
  if (catalogue) await load_online_subjects_dom(catalogue);
}

/** The catalogue popup of the current page (an earlier page's may still be in the document). */
function catalogueElement() {
  return document.querySelector('.page-current .popup-subjects') || document.querySelector('.popup-subjects');
}

/**
 * Fills the catalogue popup, split by the learner's stored subject identifiers, opens it and
 * arms its class chips.
 * @param {Array<{subject: {id: unknown, name: unknown}, topic: any[]}>} catalogue
 */
export async function load_online_subjects_dom(catalogue) {
  const record = await learnerRecord();
  if (!record || !record.user) return;
  const ids = learnerSubjectIds(record.user);
  const markup = catalogueMarkup(splitCatalogue(catalogue, ids));
  const popup = catalogueElement();
  if (!popup) return;
  popup.querySelector(`${BOARD} .absent-subject-container`).innerHTML = markup.absent;
  popup.querySelector(`${BOARD} .user-subject-container`).innerHTML = markup.mine;
  _popup_open(popup);

  for (const chip of popup.querySelectorAll(`${BOARD} .topic-id`)) {
    chip.addEventListener('click', () => {
      const subjectName = chip.getAttribute('subject-name');
      const className = chip.getAttribute('class-name');
      shell.app.dialog.confirm(_lang_switcher('subject_switch', subjectName, className), 'Qeta Subjects', () => {
        const extended = [...ids, chip.getAttribute('topic-id')];
        shell.app.popup.close(popup);
        updateUserSubjects(serverAddress(learningServerBase(), OPERATION_PATHS.update_user_subjects), {
          subjects: JSON.stringify(extended),
          system: record.user.system,
          user_id: record._key,
        });
      });
    });
  }
}

/**
 * Asks the server to give the learner the extended subject list; on success the learner reset
 * runs. Offline: the offline alert, nothing sent.
 * @param {string | null} url
 * @param {{subjects: string, system: unknown, user_id: unknown}} data
 */
export async function updateUserSubjects(url, data) {
  _show_loader(20000);
  if (!_network_status('alert')) return;
  const delivery = await sendRequest(url ? jsonQuery(url, data) : null);
  if (delivery.ok && isRecord(delivery.body) && isDone(delivery.body)) _reset();
}

/**
 * page:init of the subjects page.
 * @param {any} event
 * @param {any} page
 */
export async function subjectsPageInit(event, page) {
  _show_loader(1000);
  const record = await learnerRecord();
  if (!record || !record.user) return;
  const el = page && page.el ? page.el : event.target;
  if (record.assets_temp) {
    display_user_subjects(
      record.assets_temp.subjects,
      el.querySelector('#user-subjects-template'),
      el.querySelector('#user-subjects-placeholder'),
    );
    const button = el.querySelector('#load-more-subjects');
    if (button) {
      button.addEventListener('click', (clickEvent) => {
        clickEvent.preventDefault();
        getSubjectsOnline(catalogueAddress(record));
      });
    }
  }
  // The popup may have been moved out of the page when it opened: take it away with the page.
  shell.$$(el).once('page:beforeremove', () => {
    const popup = el.querySelector('.popup-subjects') || document.querySelector('.popup-subjects');
    if (popup && popup.f7Modal) popup.f7Modal.destroy();
    if (popup) popup.remove();
  });
}
