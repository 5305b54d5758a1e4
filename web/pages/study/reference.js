// The reference pages fed from the content common to all classes: the class dictionary grouped
// by subject, the learning tips and the FAQs.
import { groupBySubject } from '../../lib/dictionary-groups.js';
import { _alert } from '../../ui/dialogs.js';
import { _lang_switcher } from '../../ui/lang.js';
import { _no_content } from '../../ui/content.js';
import { load_DOM } from '../../ui/renderer.js';
import { pageElement, readRecordForPage, closeLoaderAfter } from './page-parts.js';

/** Shown when the dictionary is present but holds no word. */
export const EMPTY_DICTIONARY_MESSAGE = 'There are no words in your dictionary, please go online to have them';

/** The class dictionary, one group per subject in order of first appearance. */
export async function dictionaryPageInit(event, page) {
  const el = pageElement(event, page);
  el.querySelector('.module-name').innerHTML = _lang_switcher('class_dictionary');
  const record = await readRecordForPage();
  const perm = record ? record.assets_perm : undefined;
  if (!_no_content(perm)) return;
  if (!_no_content(perm.dictionary)) return;
  const groups = groupBySubject(perm.dictionary);
  if (groups.length === 0) {
    _alert(EMPTY_DICTIONARY_MESSAGE, 'Dictionary');
    closeLoaderAfter(1000);
    return;
  }
  load_DOM(el.querySelector('#dictionary-template'), groups, el.querySelector('#dictionary-placeholder'));
  closeLoaderAfter(1000);
}

/** The learning tips as a folding list headed "Tip <id>". */
export async function tipsPageInit(event, page) {
  const el = pageElement(event, page);
  el.querySelector('.module-name').innerHTML = _lang_switcher('learning_tips');
  const record = await readRecordForPage();
  if (!record) return;
  if (!_no_content(record.assets_perm)) return;
  if (!_no_content(record.assets_perm.tips)) return;
  const tips = Array.isArray(record.assets_perm.tips) ? record.assets_perm.tips : [];
  load_DOM(el.querySelector('#tips-template'), tips, el.querySelector('#tips-placeholder'));
  const label = _lang_switcher('learning_tip');
  for (const span of el.querySelectorAll('.tip')) span.innerHTML = label;
  closeLoaderAfter(1000);
}

/** The FAQs; its template names the list `faqs`, so it is rendered here rather than by load_DOM. */
export async function faqsPageInit(event, page) {
  const el = pageElement(event, page);
  const record = await readRecordForPage();
  const perm = record ? record.assets_perm : undefined;
  if (!_no_content(perm)) return;
  if (!_no_content(perm.faqs)) return;
  const faqs = Array.isArray(perm.faqs) ? perm.faqs : [];
  const render = globalThis.Template7.compile(el.querySelector('#faqs-template').innerHTML);
  el.querySelector('#faqs-placeholder').insertAdjacentHTML('beforeend', render({ faqs }));
  closeLoaderAfter(1000);
}
