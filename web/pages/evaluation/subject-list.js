// The subject list of the MCQ evaluations: every subject of the active learner that has
// questions, with a search over the names.
import { subjectNames, matchSubjectNames } from '../../lib/question-selection.js';
import { getItem } from '../../ui/store.js';
import { _lang_switcher } from '../../ui/lang.js';
import { _show_loader, _close } from '../../ui/dialogs.js';
import { show_adverts } from '../../ui/home.js';
import { _no_content } from '../../ui/content.js';

/**
 * One row of the list: a badge with the first three characters and the name as a link.
 * @param {string} name subject name (content key, shown as text)
 */
function subjectRow(name) {
  const li = document.createElement('li');
  li.className = 'qeta-subject-row';
  const link = document.createElement('a');
  link.className = 'item-link item-content';
  link.setAttribute('href', `/evaluation/${name}/`);
  const media = document.createElement('div');
  media.className = 'item-media';
  const badge = document.createElement('span');
  badge.className = 'el-box';
  badge.textContent = name.slice(0, 3);
  media.appendChild(badge);
  const inner = document.createElement('div');
  inner.className = 'item-inner';
  const title = document.createElement('div');
  title.className = 'item-title';
  title.textContent = name;
  inner.appendChild(title);
  link.append(media, inner);
  li.appendChild(link);
  return li;
}

/** Replaces the list's content by the rows of the names, or "No Data". */
function showSubjects(listEl, names) {
  if (names.length === 0) {
    const empty = document.createElement('div');
    empty.className = 'qeta-center';
    empty.textContent = 'No Data';
    listEl.replaceChildren(empty);
    return;
  }
  const ul = document.createElement('ul');
  ul.append(...names.map(subjectRow));
  listEl.replaceChildren(ul);
}

/** page:init of main-evaluation-page. */
export async function mainEvaluationPageInit(event, page) {
  const root = page.el;
  _show_loader(1000);
  for (const el of root.querySelectorAll('.module-name')) el.innerHTML = _lang_switcher('evaluations');
  const recordRead = getItem('userData');
  show_adverts(null, recordRead);
  const record = await recordRead;
  const mcqs = record && record.assets_temp ? record.assets_temp.mcqs : undefined;
  if (!_no_content(record && record.assets_temp) || !_no_content(mcqs)) return;
  const names = subjectNames(mcqs);
  const listEl = root.querySelector('#mcq-subject-list');
  showSubjects(listEl, names);
  root.querySelector('#search').addEventListener('keyup', (e) => {
    const matched = matchSubjectNames(names, e.target.value);
    if (matched) showSubjects(listEl, matched);
  });
  setTimeout(_close, 1000);
}
