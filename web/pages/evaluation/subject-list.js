// The subject list of the MCQ evaluations: every subject of the active learner that has
// questions, with a search over the names.
import { subjectNames, matchSubjectNames, chooserLists } from '../../lib/question-selection.js';
import { _lang_switcher } from '../../ui/lang.js';
import { _close } from '../../ui/dialogs.js';
import { readRecordForPage } from '../../ui/page-opening.js';
import { listItem, textElement } from '../../ui/list-item.js';
import { _no_content } from '../../ui/content.js';

/**
 * One row of the list: a badge with the first three characters and the name as a link.
 * @param {string} name subject name (content key, shown as text)
 */
function subjectRow(name) {
  return listItem({
    itemClass: 'qeta-subject-row',
    href: `/evaluation/${name}/`,
    contentClass: 'item-link item-content',
    media: textElement('span', 'el-box', name.slice(0, 3)),
    title: name,
  });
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

/**
 * Works out each subject's chooser lists while the learner reads the subject list, one subject
 * per task once the list is on screen: the chooser a tap opens then finds them ready (they are
 * kept for the store's frozen record, see chooserLists). Stops when the page is left.
 * @param {Element} root the page
 * @param {Record<string, any[]>} mcqs
 * @param {string[]} names
 */
function prepareChoosers(root, mcqs, names) {
  const waiting = [...names];
  let leaving = false;
  root.addEventListener('page:beforeout', () => { leaving = true; }, { once: true });
  const next = () => {
    const name = waiting.shift();
    if (leaving || name === undefined) return;
    if (Array.isArray(mcqs[name])) chooserLists(mcqs[name]);
    setTimeout(next, 0);
  };
  requestAnimationFrame(() => setTimeout(next, 0));
}

/** page:init of main-evaluation-page. */
export async function mainEvaluationPageInit(event, page) {
  const root = page.el;
  for (const el of root.querySelectorAll('.module-name')) el.innerHTML = _lang_switcher('evaluations');
  const record = await readRecordForPage(null, 1000);
  const mcqs = record && record.assets_temp ? record.assets_temp.mcqs : undefined;
  if (!_no_content(record && record.assets_temp) || !_no_content(mcqs)) return;
  const names = subjectNames(mcqs);
  const listEl = root.querySelector('#mcq-subject-list');
  showSubjects(listEl, names);
  prepareChoosers(root, mcqs, names);
  root.querySelector('#search').addEventListener('keyup', (e) => {
    const matched = matchSubjectNames(names, e.target.value);
    if (matched) showSubjects(listEl, matched);
  });
  setTimeout(_close, 1000);
}
