// The results page: the marksheet of every numbered attempt; VIEW reviews that attempt's
// questions in a popup, painted by whether each was answered correctly.
import { marksheetCells } from '../../lib/score-stats.js';
import { reviewQuestions } from '../../lib/question-selection.js';
import { scoreListKey } from '../../lib/attempt-record.js';
import { format_module_topic } from '../../lib/topic-label.js';
import { questionFiller } from '../../lib/placeholders.js';
import { sharedItem, learnerRecord } from '../../ui/store.js';
import { shell } from '../../ui/shell.js';
import { _lang_switcher } from '../../ui/lang.js';
import { _show_loader, _close, show_dialog } from '../../ui/dialogs.js';
import { readRecordForPage } from '../../ui/page-opening.js';
import { _popup_open } from '../../ui/popups.js';
import { drawInStretches } from '../../ui/stretches.js';
import { questionBlock, imageResolver } from './question-block.js';

/**
 * Review blocks of a past attempt's questions.
 * @param {any[]} questions the questions to show
 * @param {any} user learner profile
 * @param {string} topic the quiz label (unused by the blocks)
 * @param {string[]} correct ids answered correctly
 * @param {unknown[]} wrong the attempt's wrong answers (unused: the learner's pick is not shown)
 * @param {string | null} [category]
 * @param {any} [record] the learner record, for pictures
 * @returns {HTMLElement[]}
 */
export function results_dom(questions, user, topic, correct, wrong, category = null, record = undefined) {
  const right = new Set((Array.isArray(correct) ? correct : []).map(String));
  const profile = user || {};
  const base = {
    user: profile,
    tutor: undefined,
    filler: () => questionFiller(profile),
    imageSrc: imageResolver(record),
    imagesFirst: false,
  };
  return questions.map((question, i) => questionBlock(question, i, {
    ...base,
    review: { correct: right.has(String(question.question_id)) },
  }));
}

function cell(text) {
  const td = document.createElement('td');
  td.textContent = text;
  return td;
}

/** Opens the review of one attempt; opens nothing for an attempt it cannot show. */
async function viewAttempt(popup, attempt) {
  _show_loader();
  const report = attempt && attempt.report;
  if (!report || !Array.isArray(report.qns)) {
    _close();
    return;
  }
  const record = await learnerRecord();
  const mcqs = record && record.assets_temp ? record.assets_temp.mcqs : undefined;
  const subjectQuestions = mcqs && !Array.isArray(mcqs) ? mcqs[attempt.subject] : undefined;
  if (!Array.isArray(subjectQuestions)) {
    _close();
    return;
  }
  // Copies: the record is the store's shared one.
  const questions = structuredClone(reviewQuestions(subjectQuestions, report.qns));
  const blocks = results_dom(questions, record.user, attempt.topic, report.correct, report.wrong, null, record);
  popup.querySelector('#past-qns').replaceChildren(...blocks);
  for (const el of popup.querySelectorAll('.topic')) el.innerHTML = format_module_topic(attempt.topic);
  for (const el of popup.querySelectorAll('.time')) el.textContent = report.time == null ? '' : String(report.time);
  _popup_open(popup);
  _close();
}

/** One marksheet row: its VIEW button (keyed by the attempt's place in the list) and cells. */
function marksheetRow(index, attempt) {
  const tr = document.createElement('tr');
  const view = document.createElement('td');
  const button = document.createElement('a');
  button.className = 'button button-outline data-signature';
  button.setAttribute('href', '#');
  button.dataset.index = String(index);
  button.innerHTML = '<i class="f7-icons">reload</i>';
  view.appendChild(button);
  tr.append(view, ...marksheetCells(attempt).map(cell));
  return tr;
}

/** A row standing for the rows not drawn above or below, as tall as they would be. */
function spacerRow() {
  const tr = document.createElement('tr');
  tr.className = 'qeta-marksheet-spacer';
  const td = document.createElement('td');
  td.colSpan = 6;
  tr.appendChild(td);
  return { el: tr, sized: td };
}

/**
 * Fills the marksheet with the numbered attempts in list order; a long one is drawn a stretch
 * at a time, each row's cells worked out when it is first drawn.
 * @param {Element} root the results page
 * @param {Element} body the marksheet's tbody
 * @param {any[]} score the score list
 */
function drawMarksheet(root, body, score) {
  const listed = [];
  score.forEach((attempt, index) => {
    if (attempt && attempt._numerical_order != null) listed.push(index);
  });
  drawInStretches({
    scroller: root.querySelector('.page-content'),
    list: body,
    count: listed.length,
    row: (i) => marksheetRow(listed[i], score[listed[i]]),
    spacer: spacerRow,
  });
}

/** page:init of results-page. */
export async function resultsPageInit(event, page) {
  const root = page.el;
  const popup = root.querySelector('.popup-results');
  shell.$$(root).once('page:beforeremove', () => {
    if (popup.f7Modal) {
      popup.f7Modal.close(false);
      popup.f7Modal.destroy();
    }
    popup.remove();
  });
  for (const el of root.querySelectorAll('.module-name')) el.innerHTML = _lang_switcher('results_page');
  for (const el of root.querySelectorAll('.marksheet')) el.innerHTML = _lang_switcher('marksheet');
  const record = await readRecordForPage(null, 1000);
  // Shown as it is, never changed: the store's own kept list, not a copy of it.
  const score = record ? await sharedItem(scoreListKey(record._key)) : null;
  if (!Array.isArray(score)) {
    show_dialog(_lang_switcher('no_stats_msg'));
    return;
  }
  const body = root.querySelector('#userMarkTable tbody');
  drawMarksheet(root, body, score);
  // One listener for every VIEW button: the marksheet can hold thousands of rows.
  body.addEventListener('click', (event) => {
    const button = event.target.closest('.data-signature');
    if (!button) return;
    event.preventDefault();
    viewAttempt(popup, score[Number(button.dataset.index)]);
  });
}
