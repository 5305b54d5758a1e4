// Marking a quiz: paints each question right or wrong, records the attempt in the score list (and
// a dated mock's list), and shows the grade with its sound in the results popup, which says
// whether the attempt is stored yet and what to do when it cannot be.
import { qeta } from '../../lib/config.js';
import { gradeFor } from '../../lib/grading.js';
import { attemptTimeText } from '../../lib/quiz-clock.js';
import {
  scoreListKey, quizCountKey, mockListKey, markAnswers, nextNumericalOrder, buildAttempt,
  appendAttempt, mockListAfter, nextQuizCount,
} from '../../lib/attempt-record.js';
import { reviewScheduleKey, readSchedule, scheduleFromScores, foldAttempt } from '../../lib/review-schedule.js';
import { getItem } from '../../ui/store.js';
import { keepChange } from '../../ui/score-keeping.js';
import { shell } from '../../ui/shell.js';
import { _lang_switcher } from '../../ui/lang.js';
import { backToFirstPage } from '../../ui/dialogs.js';
import { _popup_open } from '../../ui/popups.js';
import { sync_scores, sync_mock_scores } from '../online/score-backup.js';
import { add_psuedo_score } from './roster.js';

const DATED_MOCKS = new Set([qeta.country_mock, qeta.school_mock, qeta.teacher_mock]);

/** Starts a backup without letting its failure reach the caller (a score is never held up). */
function startBackup(run) {
  try {
    Promise.resolve(run()).catch((err) => console.log('score backup', err));
  } catch (err) {
    console.log('score backup', err);
  }
}

/**
 * Appends the attempt to the learner's score list, then starts the general score backup. A
 * write that fails is kept and made again when the store works (see score-keeping.js).
 * @param {string} _key learner key
 * @param {any} user learner profile (unused; kept for the published signature)
 * @param {any} score the attempt record
 * @returns {Promise<boolean>} whether the attempt is stored
 */
export function _uscore_status(_key, user, score) {
  return keepChange(scoreListKey(_key), (list) => appendAttempt(list, score)).then((saved) => {
    if (saved) startBackup(sync_scores);
    return saved;
  });
}

/**
 * Keeps a dated mock attempt in its mode's mock list (the first attempt at each exam), then
 * starts that list's backup; nothing happens for other modes or for a repeated exam.
 * @param {string} _key
 * @param {any} user
 * @param {any} score
 * @param {string | null} [category] the quiz mode
 * @returns {Promise<boolean>} whether the list is as it should be in the store
 */
export function _u_mock_status(_key, user, score, category = null) {
  const key = mockListKey(category, _key);
  if (!key) return Promise.resolve(true);
  let added = false;
  return keepChange(key, (list) => {
    const next = mockListAfter(list, score);
    added = next !== null;
    return next === null ? list : next;
  }).then((saved) => {
    if (saved && added) startBackup(() => sync_mock_scores(category));
    return saved;
  });
}

/**
 * Moves the learner's review schedule on by the attempt. A learner without a stored schedule
 * gets the one the score list gives first, so older mistakes are not forgotten.
 * @param {string} _key
 * @param {unknown} scoreList the score list as read before this attempt
 * @param {any} attempt
 * @returns {Promise<boolean>} whether the schedule is stored
 */
export function _review_status(_key, scoreList, attempt) {
  return keepChange(reviewScheduleKey(_key), (stored) => foldAttempt(readSchedule(stored) || scheduleFromScores(scoreList), attempt));
}

/**
 * Counts one more marked quiz.
 * @param {string} _key
 * @returns {Promise<boolean>} whether the count is stored
 */
export function _quiz_count(_key) {
  return keepChange(quizCountKey(_key), nextQuizCount);
}

/** The evaluation page's element holding the results popup, wherever the popup now is. */
function resultsPopup() {
  return document.getElementById('popup-qeta-results');
}

/**
 * Grades the quiz and opens the results popup with the gauge, the verdict and the sound.
 * @param {number} correct
 * @param {number} total
 */
export function percentage_display(correct, total) {
  const grade = gradeFor(correct, total);
  const popup = resultsPopup();
  const sound = document.getElementById(grade.sound);
  if (sound && typeof sound.play === 'function') {
    sound.currentTime = 0;
    Promise.resolve(sound.play()).catch(() => {});
  }
  if (!popup) return grade;
  const gaugeEl = popup.querySelector('.gauge');
  if (gaugeEl) {
    if (gaugeEl.f7Gauge) gaugeEl.f7Gauge.destroy();
    shell.app.gauge.create({ el: gaugeEl, ...grade.gauge });
  }
  const verdict = popup.querySelector('.result-verdict');
  if (verdict) {
    const heading = document.createElement('h1');
    heading.className = `text-align-center ${grade.band.headingClass}`.trim();
    heading.innerHTML = _lang_switcher(grade.band.heading);
    const message = document.createElement('p');
    message.className = 'text-align-center';
    message.innerHTML = _lang_switcher(grade.band.message);
    verdict.replaceChildren(heading, message);
  }
  for (const node of popup.querySelectorAll('.congratulations')) node.innerHTML = _lang_switcher('congratulations');
  _popup_open(popup);
  return grade;
}

/** The picked key of question i: the checked radio of its group inside its answers block. */
function pickedKey(answersBlock, index) {
  const checked = answersBlock && answersBlock.querySelector(`input[name="question${index}"]:checked`);
  return checked ? checked.value : undefined;
}

/**
 * Marks the quiz in place, shows the results popup and records the attempt. The writers are
 * started without waiting for each other; the popup is open before they finish.
 * @param {any[]} questions in quiz order
 * @param {Element} quizContainer
 * @param {Element} resultsContainer not drawn into
 * @param {string} _key learner key
 * @param {any} user learner profile
 * @param {string | null} [category] the quiz mode
 * @param {string | null} [tutor_id] teacher exams' teacher id
 * @param {{subject?: string, topic?: string, clock?: import('./clock.js').QuizClock, page?: Element}} [quiz]
 */
export async function showResults(questions, quizContainer, resultsContainer, _key, user, category = null, tutor_id = null, quiz = {}) {
  const now = Date.now();
  for (const block of quizContainer.querySelectorAll('.answer-display')) block.style.display = 'block';
  _quiz_count(_key);
  if (quiz.clock) quiz.clock.stop();
  const frozen = quiz.clock ? quiz.clock.freeze() : '';
  const blocks = quizContainer.querySelectorAll('.question-container');
  const answers = quizContainer.querySelectorAll('.answers');
  const picks = questions.map((question, i) => pickedKey(answers[i], i));
  const marks = markAnswers(questions, picks);
  questions.forEach((question, i) => {
    if (blocks[i]) blocks[i].style.background = picks[i] === 'a' ? '#d3f3d3' : '#f6d0d1';
  });
  for (const row of quizContainer.querySelectorAll('.question-reporter')) {
    row.style.display = 'flex';
    row.style.justifyContent = 'space-around';
  }
  // The grade shows and SEE YOUR RESULTS answers at once; the popup then says whether the
  // attempt, built once the score list has been read, is stored.
  percentage_display(marks.correct.length, questions.length);
  const status = showSaveStatus('score_saving');
  bindSeeResults(category);
  const list = await getItem(scoreListKey(_key));
  const attempt = buildAttempt({
    subject: quiz.subject,
    topic: quiz.topic,
    user: user || {},
    marks,
    time: attemptTimeText(frozen, Boolean(quiz.clock && quiz.clock.timed)),
    now,
    numericalOrder: nextNumericalOrder(list),
    category,
    tutorId: tutor_id,
  });
  const saves = [_uscore_status(_key, user, attempt)];
  if (DATED_MOCKS.has(category)) saves.push(_u_mock_status(_key, user, attempt, category));
  add_psuedo_score(attempt);
  _review_status(_key, list, attempt);
  Promise.all(saves).then((stored) => {
    showSaveStatus(stored.every(Boolean) ? 'score_saved' : 'score_not_saved', status);
  });
  return attempt;
}

/**
 * Shows the saving state of the attempt under the verdict of the results popup.
 * @param {string} stringKey
 * @param {HTMLElement | null} [element] the line shown before (updated in place)
 * @returns {HTMLElement | null}
 */
function showSaveStatus(stringKey, element = null) {
  const popup = resultsPopup();
  const verdict = popup && popup.querySelector('.result-verdict');
  if (!verdict) return null;
  const line = element || document.createElement('p');
  line.className = `save-status text-align-center${stringKey === 'score_not_saved' ? ' text-color-red' : ''}`;
  line.dataset.state = stringKey;
  line.innerHTML = _lang_switcher(stringKey);
  if (!line.isConnected) verdict.append(line);
  return line;
}

/** "SEE YOUR RESULTS" closes the popup; after a dated mock it also goes back home. */
function bindSeeResults(category) {
  const popup = resultsPopup();
  const button = popup && popup.querySelector('.see-results');
  if (!button) return;
  button.innerHTML = _lang_switcher('see_results');
  button.onclick = (event) => {
    event.preventDefault();
    shell.app.popup.close(popup);
    if (DATED_MOCKS.has(category)) backToFirstPage();
  };
}
