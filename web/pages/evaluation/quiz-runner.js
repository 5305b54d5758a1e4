// The quiz runner: lays the chosen questions out with shuffled choices, runs the clock and
// hands the quiz to marking on "Mark Now" or at the end of the countdown.
import { isTimedMode, shuffle } from '../../lib/question-selection.js';
import { imagesBeforeText } from '../../lib/quiz-display.js';
import { quizKeyAction } from '../../lib/quiz-keys.js';
import { questionFiller } from '../../lib/placeholders.js';
import { getItem } from '../../ui/store.js';
import { shell } from '../../ui/shell.js';
import { _lang_switcher } from '../../ui/lang.js';
import { _show_loading_text, _show_loader } from '../../ui/dialogs.js';
import { questionBlock, imageResolver, fillMarkedParts } from './question-block.js';
import { initParamSizes } from './display-settings.js';
import { readAloud, stopReading } from './speech.js';
import { startClock } from './clock.js';
import { showResults } from './marking.js';

/** The quiz on screen, so that `submit_quiz` (also a page global) marks that very quiz. */
let currentQuiz = null;

/**
 * Renders the quiz into the container: a blocking wait dialog while the blocks are built, then
 * the clock and "Mark Now" appear.
 * @param {any[]} questions
 * @param {Element} quizContainer
 * @param {any} user the learner profile
 * @param {any} tutor the subject record, if any
 * @param {string | null} [category] the quiz mode
 * @param {any} [record] the learner record when the caller has read it already
 */
export async function show_questions(questions, quizContainer, user, tutor, category = null, record = undefined) {
  const dialog = _show_loading_text(_lang_switcher('loading_text'), false);
  try {
    const learner = record || (await getItem('userData')) || {};
    const profile = user || learner.user || {};
    const ctx = {
      user: profile,
      tutor,
      filler: () => questionFiller(profile),
      imageSrc: imageResolver(learner),
      imagesFirst: imagesBeforeText(questions, isTimedMode(category)),
      review: null,
    };
    const blocks = questions.map((question, i) => questionBlock(question, i, ctx));
    blocks.forEach((block, i) => {
      // Each question takes focus as a whole: its keys answer it (see onQuizKey).
      block.tabIndex = 0;
      block.setAttribute('role', 'group');
      block.setAttribute('aria-label', _lang_switcher('quiz_question_label', i + 1, blocks.length));
    });
    quizContainer.replaceChildren(...blocks);
    if (!quizContainer.qetaKeys) {
      quizContainer.qetaKeys = true;
      quizContainer.addEventListener('keydown', (event) => onQuizKey(event, quizContainer));
    }
    for (const icon of quizContainer.querySelectorAll('.mcq-speak')) {
      icon.addEventListener('click', () => {
        const body = icon.parentElement.querySelector('.question');
        readAloud(body.textContent.trim(), body.getAttribute('data-lang'));
      });
    }
    const page = quizContainer.closest('.page') || document;
    const submit = page.querySelector('#submit');
    const counter = page.querySelector('#counter');
    if (submit) submit.style.display = '';
    if (counter) counter.style.display = '';
  } finally {
    if (dialog && typeof dialog.close === 'function') dialog.close();
    initParamSizes();
  }
}

/**
 * The quiz's keys, for the question holding the focus (or a control inside it): 1-4 or A-D
 * pick a choice as displayed, the arrows move to the question before or after. The arrows'
 * own effect on a focused radio (changing the pick) is replaced by the move.
 * @param {KeyboardEvent} event
 * @param {Element} quizContainer
 */
function onQuizKey(event, quizContainer) {
  if (event.ctrlKey || event.altKey || event.metaKey || event.defaultPrevented) return;
  const target = /** @type {Element} */ (event.target);
  const block = target.closest && target.closest('.question-container');
  if (!block || block.parentElement !== quizContainer) return;
  const action = quizKeyAction(event.key);
  if (!action) return;
  event.preventDefault();
  if ('move' in action) {
    const next = action.move > 0 ? block.nextElementSibling : block.previousElementSibling;
    if (next) {
      /** @type {HTMLElement} */ (next).focus();
      next.scrollIntoView({ block: 'nearest' });
    }
    return;
  }
  const radio = block.querySelectorAll('.answers .mcq-choices input[type="radio"]')[action.pick];
  if (!radio || radio.disabled) return;
  radio.checked = true;
  radio.dispatchEvent(new Event('change', { bubbles: true }));
}

/**
 * Gives a verdict sound its source, kept in `data-src` until now: WebKit makes a media player
 * for an audio element as soon as it has a source, at tens of milliseconds each, which the
 * page's opening need not wait for.
 * @param {HTMLAudioElement} audio
 */
function loadSound(audio) {
  const src = audio.getAttribute('data-src');
  if (src === null) return;
  audio.removeAttribute('data-src');
  audio.setAttribute('src', src);
}

/**
 * Loads the page's verdict sounds once the quiz is on screen, one per task so that no single
 * task holds the page for long; marking loads any still waiting (see submit_quiz).
 * @param {Element} page
 */
function loadSoundsAfterLayout(page) {
  requestAnimationFrame(() => {
    const waiting = [...page.querySelectorAll('audio[data-src]')];
    const next = () => {
      const audio = waiting.shift();
      if (!audio || !page.isConnected) return;
      loadSound(audio);
      setTimeout(next, 0);
    };
    setTimeout(next, 0);
  });
}

/**
 * Marks the quiz on screen, once. Mark Now and the end of the countdown both end here.
 * @returns {Promise<void>}
 */
export async function submit_quiz() {
  const quiz = currentQuiz;
  if (!quiz || quiz.marked) return;
  quiz.marked = true;
  // Stopped before anything is awaited, so a late tick cannot mark a second time.
  quiz.clock.stop();
  stopReading();
  quiz.submitButton.style.display = 'none';
  for (const audio of quiz.page.querySelectorAll('audio[data-src]')) loadSound(audio);
  fillMarkedParts(quiz.quizContainer, quiz.questions, quiz.user, quiz.tutor);
  const row = quiz.page.querySelector('.bottom-btn');
  if (row) {
    const stats = document.createElement('a');
    stats.className = 'button button-fill color-green see-stats';
    stats.setAttribute('href', '/statistics/');
    stats.innerHTML = _lang_switcher('see_stats');
    row.append(document.createElement('hr'), stats);
  }
  await showResults(quiz.questions, quiz.quizContainer, quiz.resultsContainer, quiz.key, quiz.user, quiz.category, quiz.tutorId, {
    subject: quiz.subject,
    topic: quiz.topic,
    clock: quiz.clock,
    page: quiz.page,
  });
}

/**
 * Starts a quiz: the clock first (countdown for every mode but the topic quiz), then the
 * layout, the page-leave handler and "Mark Now".
 * @param {any[]} questions
 * @param {Element} quizContainer the element `qeta-quiz`
 * @param {Element} resultsContainer the element `results` (passed on, not drawn into)
 * @param {Element} submitButton the element `submit`
 * @param {string} subject
 * @param {string} topic the quiz label
 * @param {any} tutor the subject record, if any
 * @param {string | null} [category] the quiz mode
 * @param {string | null} [tutor_id] teacher exams' teacher id
 * @param {any} [learner] the learner record when the caller has just read it (it is large)
 */
export async function generateQuiz(questions, quizContainer, resultsContainer, submitButton, subject, topic, tutor, category = null, tutor_id = null, learner = undefined) {
  const page = quizContainer.closest('.page') || document.body;
  const record = learner || (await getItem('userData')) || {};
  const timed = isTimedMode(category);
  const quiz = {
    questions, quizContainer, resultsContainer, submitButton, subject, topic, tutor,
    category, tutorId: tutor_id, page, key: record._key, user: record.user || {},
    marked: false, clock: null,
  };
  quiz.clock = startClock(page.querySelector('#counter'), timed, () => {
    if (currentQuiz === quiz) submit_quiz();
  });
  currentQuiz = quiz;
  show_questions(questions, quizContainer, quiz.user, tutor, category, record);
  loadSoundsAfterLayout(page);
  shell.$$(page).once('page:beforeremove', () => {
    quiz.clock.stop();
    stopReading();
    if (currentQuiz === quiz) currentQuiz = null;
    _show_loader(500);
  });
  submitButton.addEventListener('click', (event) => {
    event.preventDefault();
    if (currentQuiz === quiz) submit_quiz();
  });
}

/** Count-up on the page's clock element; returns the interval handle. */
export function _count_up() {
  return startClock(document.querySelector('.page-current #counter') || document.getElementById('counter'), false).handle;
}

/** One-hour countdown on the page's clock element marking the quiz on screen; returns the handle. */
export function _count_down() {
  return startClock(document.querySelector('.page-current #counter') || document.getElementById('counter'), true, () => submit_quiz()).handle;
}

export { shuffle };
