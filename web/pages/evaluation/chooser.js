// The evaluation page of one subject: its chooser popup offers the review of due mistakes, dated
// mock exams, personalised mocks, the whole-subject mock, past-paper categories and topics; an
// entry picks the questions
// and the quiz mode and starts the quiz runner.
import { qeta } from '../../lib/config.js';
import {
  chooserLists, filterTopics, questionsForTopic,
  questionsForCategory, questionsForMockCategory, questionsForWholeMock, wholeMockEntryText, shuffle,
} from '../../lib/question-selection.js';
import { examSubjectId, examSections, findExam, questionsForExam } from '../../lib/mock-exams.js';
import { splitTopicName } from '../../lib/topic-label.js';
import { scoreListKey } from '../../lib/attempt-record.js';
import {
  REVIEW_TOPIC, reviewScheduleKey, readSchedule, scheduleFromScores, dayText, dueCount, questionsForReview,
} from '../../lib/review-schedule.js';
import { getItem, learnerRecord } from '../../ui/store.js';
import { shell } from '../../ui/shell.js';
import { _lang_switcher } from '../../ui/lang.js';
import { _show_loader, _close, _check_assets } from '../../ui/dialogs.js';
import { show_adverts } from '../../ui/home.js';
import { get_subject_details } from '../../ui/content.js';
import { _popup_open } from '../../ui/popups.js';
import { bindParamButtons } from './display-settings.js';
import { generateQuiz } from './quiz-runner.js';

/** Labels of the page and its popups: [selector, string key]. */
const LABELS = [
  ['.choose_topic', 'choose_topic'],
  ['.shuffle-mcqs', 'shuffle_mcqs'],
  ['.mark-now', 'mark_now'],
  ['.see-results', 'see_results'],
  ['.congratulations', 'congratulations'],
  ['.slogan-text', 'slogan'],
  ['.self-test-mode', 'self_mock_mode_msg'],
];

/** A route parameter as typed in the link (links carry subject names as they are). */
function routeSubject(page) {
  const raw = page.route && page.route.params ? String(page.route.params.index ?? '') : '';
  try {
    return decodeURIComponent(raw);
  } catch {
    return raw;
  }
}

function entry(className, text, data = {}) {
  const li = document.createElement('li');
  const link = document.createElement('a');
  link.className = `item-link item-content ${className}`;
  link.setAttribute('href', '#');
  for (const [name, value] of Object.entries(data)) {
    if (value !== undefined && value !== null) link.setAttribute(`data-${name}`, String(value));
  }
  const inner = document.createElement('div');
  inner.className = 'item-inner';
  const title = document.createElement('div');
  title.className = 'item-title';
  title.textContent = text;
  inner.appendChild(title);
  link.appendChild(inner);
  li.appendChild(link);
  return li;
}

function noData() {
  const li = document.createElement('li');
  li.className = 'qeta-center';
  li.textContent = 'No Data';
  return li;
}

function heading(text, className = 'block-title') {
  const node = document.createElement('div');
  node.className = className;
  node.textContent = text;
  return node;
}

/** A dated mock section: hidden, or a heading and one entry per started exam. */
function fillExamSection(sectionEl, section, className) {
  const ul = sectionEl.querySelector('ul') || document.createElement('ul');
  ul.replaceChildren(...section.entries.map((exam) => entry(className, exam.text, { category: exam.id, 'tutor-id': exam.tutorId })));
  sectionEl.replaceChildren(...(section.heading ? [heading(section.heading)] : []), ul);
  sectionEl.style.display = section.visible ? '' : 'none';
}

/** One topic entry: the title before the first colon, the subtitle in bold after it. */
function topicEntry(name) {
  const li = entry('subj-topics', '', { subject: name });
  const { title, subtitle } = splitTopicName(name);
  const titleEl = li.querySelector('.item-title');
  titleEl.textContent = title;
  titleEl.classList.add('qeta-topic-title');
  if (subtitle) {
    const sub = document.createElement('div');
    sub.className = 'item-subtitle qeta-topic-subtitle';
    const bold = document.createElement('b');
    bold.textContent = subtitle;
    sub.appendChild(bold);
    li.querySelector('.item-inner').appendChild(sub);
  }
  return li;
}

function show_topics(ul, topics) {
  ul.replaceChildren(...(topics.length ? topics.map(topicEntry) : [noData()]));
}

/**
 * Builds the chooser's lists from the subject's questions and binds every entry.
 * @param {Element} chooser the popup element
 * @param {object} ctx
 */
function buildQuestionSections(chooser, ctx) {
  const { questions, user } = ctx;
  const topicSection = chooser.querySelector('#mcq-topic-list');
  const topicUl = document.createElement('ul');
  const search = document.createElement('input');
  search.type = 'text';
  search.id = 'search';
  search.className = 'search';
  search.placeholder = 'Search here';
  search.autofocus = true;
  const searchBlock = document.createElement('div');
  searchBlock.className = 'block qeta-search-block';
  searchBlock.appendChild(search);
  const titleEl = heading('', 'block-title assessment-title');
  titleEl.innerHTML = _lang_switcher('lessons_msg');
  topicSection.replaceChildren(titleEl, searchBlock, topicUl);
  const { topics, categories, mockCategories } = chooserLists(questions);
  show_topics(topicUl, topics);
  search.addEventListener('keyup', () => show_topics(topicUl, filterTopics(topics, search.value)));

  const examUl = chooser.querySelector('#mcq-exam-mode-list ul');
  examUl.replaceChildren(entry('mock-exams', wholeMockEntryText(_lang_switcher('mock_mode_msg'), user.max, questions.length)));

  const categorySection = chooser.querySelector('#mcq-category-list');
  if (categories.length) {
    const ul = document.createElement('ul');
    ul.append(...categories.map((name) => entry('category-topics', name)));
    const title = heading('');
    title.innerHTML = _lang_switcher('categories_msg');
    categorySection.replaceChildren(title, ul);
  } else {
    categorySection.replaceChildren();
  }

  chooser.querySelector('#mcq-mock-category-list ul')
    .replaceChildren(...mockCategories.map((name) => entry('mock-category-topics', name)));
}

/**
 * Hands the chosen questions to the runner; closes the chooser first.
 * @returns {Promise<void>} settles when the runner has started the quiz
 */
function startQuiz(ctx, questions, topic, category, tutorId = null, record = ctx.record) {
  const { root } = ctx;
  shell.app.popup.close(ctx.chooser);
  for (const el of root.querySelectorAll('.subject-title')) el.textContent = topic;
  // The page's questions are the store's shared record: the quiz gets questions of its own.
  return generateQuiz(
    structuredClone(questions),
    root.querySelector('#qeta-quiz'),
    root.querySelector('#results'),
    root.querySelector('#submit'),
    ctx.subject,
    topic,
    ctx.tutor,
    category,
    tutorId,
    record,
  );
}

/** A dated mock exam entry: the exam is looked up again in the stored profile at the click. */
async function startExam(ctx, link, mode, shuffled) {
  const record = await learnerRecord();
  const exam = findExam(record && record.user, mode, link.getAttribute('data-category'));
  shell.app.popup.close(ctx.chooser);
  if (!exam) return;
  let questions;
  try {
    questions = questionsForExam(ctx.questions, exam, { shuffled });
  } catch (err) {
    console.log(err);
    return;
  }
  startQuiz(ctx, questions, exam.name, mode, mode === qeta.teacher_mock ? link.getAttribute('data-tutor-id') : null, record);
}

/** What each kind of entry does, by its class. */
function onChooserClick(ctx, event) {
  const link = event.target.closest('a.item-link');
  if (!link || !ctx.chooser.contains(link)) return;
  event.preventDefault();
  if (ctx.started) return;
  const shuffled = ctx.chooser.querySelector('#mcq-shuffle').checked;
  const text = link.querySelector('.item-title') ? link.querySelector('.item-title').textContent : '';
  const overlayFor1s = () => {
    _show_loader();
    setTimeout(_close, 1000);
  };
  const kinds = {
    'subj-topics': () => {
      const topic = link.getAttribute('data-subject');
      overlayFor1s();
      startQuiz(ctx, questionsForTopic(ctx.questions, topic, { shuffled }), topic, null);
    },
    'review-topics': () => {
      overlayFor1s();
      const today = dayText(Date.now());
      const chosen = questionsForReview(ctx.questions, ctx.review, ctx.subject, today, { shuffled, shuffle });
      startQuiz(ctx, chosen, REVIEW_TOPIC, null);
    },
    'category-topics': () => startQuiz(ctx, questionsForCategory(ctx.questions, text), text, 'category'),
    'mock-exams': () => {
      overlayFor1s();
      // Shuffled in a copy: the subject's questions are the store's shared record.
      startQuiz(ctx, questionsForWholeMock([...ctx.questions], ctx.user.max), text, 'category');
    },
    'mock-category-topics': () => {
      // The overlay covers the hand-over only (its 20 s limit stays as the bound).
      _show_loader();
      Promise.resolve(startQuiz(ctx, questionsForMockCategory(ctx.questions, text), text, qeta.mock_mode)).finally(_close);
    },
    'country-mock-exam': () => {
      overlayFor1s();
      startExam(ctx, link, qeta.country_mock, shuffled);
    },
    'school-mock-exam': () => {
      overlayFor1s();
      startExam(ctx, link, qeta.school_mock, shuffled);
    },
    'teacher-mock-exam': () => startExam(ctx, link, qeta.teacher_mock, shuffled),
  };
  const kind = Object.keys(kinds).find((name) => link.classList.contains(name));
  if (!kind) return;
  // One quiz per visit: a second tap during the popup's closing does nothing.
  ctx.started = true;
  kinds[kind]();
}

/**
 * Offers the review of the subject's due mistakes at the top of the chooser, when there are any.
 * Without a stored schedule the score list gives it (scores from before reviews existed); the
 * list, which can hold thousands of attempts, is read only then. Nothing is read once an entry
 * has been chosen. The section's `data-checked` tells when the offer is settled.
 */
async function offerReview(chooser, ctx) {
  const section = chooser.querySelector('#mcq-review-list');
  try {
    if (ctx.started) return;
    const key = ctx.record._key;
    const stored = readSchedule(await getItem(reviewScheduleKey(key)));
    if (ctx.started) return;
    ctx.review = stored || scheduleFromScores(await getItem(scoreListKey(key)));
    const due = dueCount(ctx.review, dayText(Date.now()), { [ctx.subject]: ctx.questions }, ctx.subject);
    if (!section || due === 0 || ctx.started) return;
    section.querySelector('ul').replaceChildren(entry('review-topics', _lang_switcher('review_entry', due)));
    section.style.display = '';
  } finally {
    if (section) section.dataset.checked = 'true';
  }
}

/**
 * A subject reached by a link but without questions: its dated mocks stay on offer, the other
 * lists say "No Data", and a back link leaves (the chooser has no other way out).
 */
function offerNoQuestions(chooser) {
  for (const id of ['#mcq-mock-category-list', '#mcq-exam-mode-list', '#mcq-category-list']) {
    chooser.querySelector(id).style.display = 'none';
  }
  const leave = document.createElement('a');
  leave.className = 'button button-outline qeta-chooser-leave';
  leave.setAttribute('href', '#');
  leave.textContent = 'Back';
  leave.addEventListener('click', (event) => {
    event.preventDefault();
    shell.app.popup.close(chooser);
    shell.mainView.router.back();
  });
  const block = document.createElement('div');
  block.className = 'block';
  block.appendChild(leave);
  const ul = document.createElement('ul');
  ul.appendChild(noData());
  chooser.querySelector('#mcq-topic-list').replaceChildren(ul, block);
}

/** Removes the page's popups with the page, wherever the framework has moved them. */
function removePopupsWith(root, popups) {
  shell.$$(root).once('page:beforeremove', () => {
    for (const popup of popups) {
      if (!popup) continue;
      const modal = popup.f7Modal;
      if (modal) {
        if (modal.opened) modal.close(false);
        modal.destroy();
      }
      const gauge = popup.querySelector('.gauge');
      if (gauge && gauge.f7Gauge) gauge.f7Gauge.destroy();
      popup.remove();
    }
  });
}

/** page:init of evaluation-page. */
export async function evaluationPageInit(event, page) {
  const root = page.el;
  const subject = routeSubject(page);
  const chooser = root.querySelector('#popup-qeta');
  const results = root.querySelector('#popup-qeta-results');
  removePopupsWith(root, [chooser, results]);
  for (const [selector, key] of LABELS) {
    for (const el of root.querySelectorAll(selector)) el.innerHTML = _lang_switcher(key);
  }
  for (const el of root.querySelectorAll('.subject-title')) el.textContent = subject;
  _show_loader(1000);
  // One read of the (large) learner record serves the adverts and the page.
  const recordRead = learnerRecord();
  show_adverts(subject, recordRead);
  const record = await recordRead;
  if (!_check_assets(record ? record.assets_temp : undefined)) return;
  bindParamButtons(root);
  const content = record.assets_temp;
  const user = record.user || {};
  const tutor = get_subject_details(subject, content.subjects);
  const mcqs = content.mcqs && !Array.isArray(content.mcqs) ? content.mcqs : {};
  const questions = Array.isArray(mcqs[subject]) ? mcqs[subject] : null;
  const ctx = { root, chooser, subject, tutor, user, record, questions: questions || [], started: false };

  const sections = examSections(user, examSubjectId(tutor), Date.now());
  fillExamSection(chooser.querySelector('#mcq-country-mock'), sections.country, 'country-mock-exam');
  fillExamSection(chooser.querySelector('#mcq-school-mock'), sections.school, 'school-mock-exam');
  fillExamSection(chooser.querySelector('#mcq-teacher-mock'), sections.teacher, 'teacher-mock-exam');
  chooser.addEventListener('click', (e) => onChooserClick(ctx, e));
  if (questions) {
    // The review's reads wait until the chooser has opened: they would hold up its first frames
    // and a learner's first tap.
    chooser.addEventListener('popup:opened', () => {
      offerReview(chooser, ctx).catch((err) => console.log('review', err));
    }, { once: true });
  }
  _popup_open(chooser);
  if (questions) {
    buildQuestionSections(chooser, ctx);
  } else {
    offerNoQuestions(chooser);
  }
  setTimeout(_close, 500);
}
