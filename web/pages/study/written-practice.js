// Essays and structural questions: a subject list for each kind, and a subject's questions as a
// folding list whose items open to their model answers.
import { sectionSubjects, subjectRecords } from '../../lib/study-sections.js';
import { _lang_switcher } from '../../ui/lang.js';
import { _no_content, get_subject_details } from '../../ui/content.js';
import { load_DOM } from '../../ui/renderer.js';
import { pageElement, readRecordForPage, routeParams, closeLoaderAfter, subjectListItem } from './page-parts.js';

/** The two kinds: [section, title string key, list id, route, item body classes]. */
const KINDS = {
  essays: { section: 'essays', titleKey: 'essays', list: '#essays-subject-list', route: '/essays/', bodyClass: 'item-link item-content' },
  structurals: { section: 'structurals', titleKey: 'structurals', list: '#structurals-subject-list', route: '/structurals/', bodyClass: 'item-links item-content' },
};

/** The subject list of one kind; an empty section lists nothing and shows no notice. */
async function subjectListPage(kind, event, page) {
  const el = pageElement(event, page);
  el.querySelector('.module-name').innerHTML = _lang_switcher(kind.titleKey);
  const record = await readRecordForPage();
  if (!_no_content(record ? record.assets_temp : undefined)) return;
  const section = record.assets_temp[kind.section];
  if (!_no_content(section)) return;
  const list = el.querySelector(`${kind.list} ul`);
  for (const subject of sectionSubjects(section)) {
    list.appendChild(subjectListItem(subject, `${kind.route}${subject}/`, { bodyClass: kind.bodyClass }));
  }
  closeLoaderAfter(1000);
}

/** @param {any} event @param {any} page */
export const mainEssaysPageInit = (event, page) => subjectListPage(KINDS.essays, event, page);
/** @param {any} event @param {any} page */
export const mainStructuralsPageInit = (event, page) => subjectListPage(KINDS.structurals, event, page);

/** A subject's essay questions, or the no-content notice when it has none. */
export async function essaysPageInit(event, page) {
  const el = pageElement(event, page);
  const subject = String(routeParams(event, page).index ?? '');
  const record = await readRecordForPage();
  if (!_no_content(record ? record.assets_temp : undefined)) return;
  if (!_no_content(record.assets_temp.essays)) return;
  const records = subjectRecords(record.assets_temp.essays, subject);
  el.querySelector('.subject-title').textContent = subject;
  if (records.length === 0) {
    _no_content(null);
    return;
  }
  load_DOM(el.querySelector('#essays-template'), records, el.querySelector('#essays-placeholder'));
  closeLoaderAfter(1000);
}

/** A subject's structural questions; nothing at all for a subject the class does not have. */
export async function structuralsPageInit(event, page) {
  const el = pageElement(event, page);
  const subject = String(routeParams(event, page).index ?? '');
  const record = await readRecordForPage(subject);
  if (!_no_content(record ? record.assets_temp : undefined)) return;
  if (!_no_content(record.assets_temp.structurals)) return;
  const records = subjectRecords(record.assets_temp.structurals, subject);
  if (!get_subject_details(subject, record.assets_temp.subjects)) {
    closeLoaderAfter(1000);
    return;
  }
  el.querySelector('.subject-title').textContent = subject;
  if (records.length === 0) {
    _no_content(null);
    return;
  }
  load_DOM(el.querySelector('#structurals-template'), records, el.querySelector('#structurals-placeholder'));
  closeLoaderAfter(1000);
}
