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

/**
 * Fills the issue-report rows of a quiz's blocks, which stay empty (and hidden) until marking
 * shows them: a mock of dozens of questions need not build them to open.
 * @param {Element} quizContainer
 * @param {any[]} questions the quiz's questions, in the blocks' order
 * @param {any} user the learner profile
 * @param {any} tutor the subject record, if any
 */
export function fillReporterRows(quizContainer, questions, user, tutor) {
  const blocks = quizContainer.querySelectorAll(':scope > .question-container');
  questions.forEach((question, i) => {
    const row = blocks[i] && blocks[i].querySelector('.question-reporter');
    if (!row || row.childElementCount > 0) return;
    const text = blocks[i].querySelector('.qeta-question-text');
    fillReporter(row, question, text ? text.textContent.trim() : '', user, tutor);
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

function answerBlock(question, ctx, fill) {
  const block = el('div', 'answer-display');
  block.append(
    el('span', 'qeta-ans-label text-color-red', `${_lang_switcher('ans')}:`),
    el('div', 'qeta-ans-text', question.answers && question.answers.a != null ? fill(String(question.answers.a)) : ''),
  );
  if (ctx.review) {
    block.appendChild(question.img ? image(ctx.imageSrc(question.img)) : el('div', 'qeta-no-image', 'No image'));
  }
  const explanation = hasExplanation(question.explanation)
    ? fill(`<hr>${question.explanation}`)
    : '';
  block.appendChild(el('div', 'qeta-explanation', explanation));
  return block;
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
  answers.append(...choiceBlocks(question, index, ctx, fill), answerBlock(question, ctx, fill));
  const reporter = el('div', 'question-reporter');
  // A quiz fills it at marking (fillReporterRows); a review shows a marked question.
  if (ctx.review) fillReporter(reporter, question, plainText(fill(question.question)), ctx.user, ctx.tutor);
  container.append(speak, reporter, el('hr'), body, answers);
  return container;
}
