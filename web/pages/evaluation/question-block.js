// The block of one question, as the quiz lays it out and as the results review shows it again.
// Question, choice and explanation texts are shipped content and go in as markup.
import { shuffle } from '../../lib/question-selection.js';
import { choiceKeys, hasExplanation } from '../../lib/quiz-display.js';
import { issueReportLinks } from '../../lib/issue-report.js';
import { REPORT_MAILBOX, WHATSAPP_URL } from '../../lib/config.js';
import { _lang_switcher } from '../../ui/lang.js';

/** Report links' settings: the click-to-chat address and the mailbox issue reports go to. */
const REPORT_SETTINGS = Object.freeze({ whatsappUrl: WHATSAPP_URL, mailbox: REPORT_MAILBOX });

/** Source of the placeholder picture (see get_img). */
const PLACEHOLDER_IMG = 'img/template.jpg';

/**
 * Resolves picture names against the learner's picture table once, instead of reading the
 * (large) learner record again for every picture.
 * @param {any} record the learner record
 * @returns {(name: string | null) => string}
 */
export function imageResolver(record) {
  const imgs = record && Array.isArray(record.imgs) ? record.imgs : [];
  const byName = new Map();
  for (const img of imgs) if (img && !byName.has(img.name)) byName.set(img.name, img.file);
  return (name) => {
    const file = name ? byName.get(name) : undefined;
    return typeof file === 'string' && file.length > 35 ? file : PLACEHOLDER_IMG;
  };
}

function el(tag, className, html) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (html !== undefined) node.innerHTML = html;
  return node;
}

function image(src) {
  const img = el('img', 'img img-fluid');
  img.setAttribute('src', src);
  img.setAttribute('width', '100%');
  img.alt = '';
  return img;
}

/** The plain text of a piece of markup. */
function plainText(html) {
  const holder = document.createElement('div');
  holder.innerHTML = html == null ? '' : String(html);
  return holder.textContent.trim();
}

function reportLink(href, icon, nameKey) {
  const link = el('a', 'link external');
  link.setAttribute('href', href);
  link.setAttribute('target', '_blank');
  const img = el('img');
  img.setAttribute('src', `./img/assets/${icon}`);
  img.alt = _lang_switcher(nameKey);
  link.appendChild(img);
  return link;
}

/**
 * Fills an issue-report row: the label and the three links, quoting the question as the
 * learner read it.
 * @param {Element} row
 * @param {any} question
 * @param {string} questionText the question's plain text as shown
 */
function fillReporter(row, question, questionText, user, tutor) {
  const links = issueReportLinks({ questionId: question.question_id, questionText, user, tutor }, REPORT_SETTINGS);
  row.replaceChildren(
    el('b', '', _lang_switcher('an_issue')),
    reportLink(links.whatsapp, 'issue-whatsapp.svg', 'report_whatsapp'),
    reportLink(links.email, 'issue-gmail.svg', 'report_email'),
    reportLink(links.sms, 'issue-sms.svg', 'report_sms'),
  );
}

/** The placeholder filling of each quiz block whose marked parts are still to be filled. */
const pendingFills = new WeakMap();

/**
 * Fills what a quiz's blocks show only once marked, the answer block and the issue-report row,
 * which stay empty (and hidden) until then: a mock of dozens of questions need not build them to
 * open. Each block keeps its own placeholder picks, and the report quotes the question as shown.
 * @param {Element} quizContainer
 * @param {any[]} questions the quiz's questions, in the blocks' order
 * @param {any} user the learner profile
 * @param {any} tutor the subject record, if any
 */
export function fillMarkedParts(quizContainer, questions, user, tutor) {
  const blocks = quizContainer.querySelectorAll(':scope > .question-container');
  questions.forEach((question, i) => {
    const block = blocks[i];
    const fill = block && pendingFills.get(block);
    if (!fill) return;
    pendingFills.delete(block);
    const answer = block.querySelector('.answer-display');
    if (answer) fillAnswerBlock(answer, question, null, fill);
    const row = block.querySelector('.question-reporter');
    const text = block.querySelector('.qeta-question-text');
    if (row) fillReporter(row, question, text ? text.textContent.trim() : '', user, tutor);
  });
}

/**
 * @typedef {object} BlockContext
 * @property {any} user the learner profile
 * @property {any} tutor the subject record, if any
 * @property {() => (text: string) => string} filler makes the placeholder filling of one
 *   question: every text of the question gets the same picks
 * @property {(name: string | null) => string} imageSrc
 * @property {boolean} imagesFirst whether the image stands before the question text
 * @property {null | {correct: boolean}} review set when the block reviews a past attempt
 */

/**
 * The choices of a question, shuffled, each a radio of the group `question<i>` whose value is
 * the choice's key.
 */
function choiceBlocks(question, index, ctx, fill) {
  const blocks = choiceKeys(question.answers).map((key) => {
    const block = el('div', 'mcq-choices');
    const label = el('label', 'qeta-choice');
    const radio = document.createElement('input');
    radio.type = 'radio';
    radio.name = `question${index}`;
    radio.value = key;
    if (ctx.review) radio.disabled = true;
    else {
      // A browser gives a radio group one tab stop; each choice is its own stop instead: its
      // label takes the focus (the radio stays in it for screen readers, with its state), and
      // the arrows move between questions (see the runner).
      radio.tabIndex = -1;
      label.tabIndex = 0;
      label.addEventListener('keydown', (event) => {
        if (event.key !== ' ' && event.key !== 'Enter') return;
        event.preventDefault();
        radio.click();
      });
    }
    const text = el('div', 'qeta-choice-text', fill(question.answers[key]));
    label.append(radio, text);
    block.appendChild(label);
    return block;
  });
  return shuffle(blocks);
}

/**
 * Fills an answer block: the right choice's text, in a review the picture, and the explanation.
 * @param {Element} block
 * @param {any} question
 * @param {null | ((name: string | null) => string)} reviewImage a review's picture source
 * @param {(text: string) => string} fill
 */
function fillAnswerBlock(block, question, reviewImage, fill) {
  block.append(
    el('span', 'qeta-ans-label text-color-red', `${_lang_switcher('ans')}:`),
    el('div', 'qeta-ans-text', question.answers && question.answers.a != null ? fill(String(question.answers.a)) : ''),
  );
  if (reviewImage) {
    block.appendChild(question.img ? image(reviewImage(question.img)) : el('div', 'qeta-no-image', 'No image'));
  }
  const explanation = hasExplanation(question.explanation)
    ? fill(`<hr>${question.explanation}`)
    : '';
  block.appendChild(el('div', 'qeta-explanation', explanation));
}

/**
 * Builds the block of question `index`.
 * @param {any} question question record
 * @param {number} index 0-based position in the quiz
 * @param {BlockContext} ctx
 * @returns {HTMLElement}
 */
export function questionBlock(question, index, ctx) {
  const container = el('div', 'question-container');
  if (ctx.review) container.style.background = ctx.review.correct ? '#99e79985' : '#ebb0b08f';
  const fill = ctx.filler();
  const speak = el('i', 'f7-icons mcq-speak', 'volume_low_fill');
  // A button to the keyboard and to screen readers; the glyph's own text is its picture.
  speak.setAttribute('role', 'button');
  speak.tabIndex = 0;
  speak.setAttribute('aria-label', _lang_switcher('read_aloud'));
  speak.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    event.preventDefault();
    speak.click();
  });
  const body = el('div', 'question center-block');
  body.setAttribute('data-lang', question.lang || '');
  const text = el('div', 'qeta-question-text', fill(question.question));
  const picture = question.img ? image(ctx.imageSrc(question.img)) : null;
  if (picture && ctx.imagesFirst && !ctx.review) body.append(picture, text);
  else if (picture) body.append(text, picture);
  else body.append(text);
  const answers = el('div', 'answers');
  const answer = el('div', 'answer-display');
  answers.append(...choiceBlocks(question, index, ctx, fill), answer);
  const reporter = el('div', 'question-reporter');
  // A review shows a marked question; a quiz fills these at marking (fillMarkedParts).
  if (ctx.review) {
    fillAnswerBlock(answer, question, ctx.imageSrc, fill);
    fillReporter(reporter, question, plainText(fill(question.question)), ctx.user, ctx.tutor);
  } else {
    pendingFills.set(container, fill);
  }
  container.append(speak, reporter, el('hr'), body, answers);
  return container;
}
