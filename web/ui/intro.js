// The home introduction: the chosen student's name, a summary of the scores and how many
// questions are due for review today, typed out.
import { statsAnalysis } from '../lib/stats.js';
import { reviewScheduleKey, currentSchedule, dayText, dueCount } from '../lib/review-schedule.js';
import { getItem, readRecord, sharedItem } from './store.js';
import { _lang_switcher } from './lang.js';
import { animateTextTyping } from './home.js';

/**
 * Analysis of a score list (see lib/stats.js): false without a list.
 * @param {unknown} score
 */
export function stats_analysis(score) {
  return statsAnalysis(score);
}

/**
 * Writes the home introduction once at start-up. Its first read is issued before anything else
 * the caller does, so it sees the learner record as it was before this start.
 * @param {Promise<any>} [recordPromise] the learner record when the caller already reads it
 */
export async function intro_stats(recordPromise = undefined) {
  const record = await readRecord(recordPromise);
  if (!record || !record.user) return;
  // The score list read here stays in the store's memory for the statistics and results pages.
  const [student, score, stored] = await Promise.all([
    getItem('psuedo_user'),
    sharedItem(`uscore_status_${record._key}`),
    getItem(reviewScheduleKey(record._key)),
  ]);
  const name = student && student.name ? String(student.name) : 'Anonymous';
  for (const el of document.querySelectorAll('#intro-stats .username')) el.textContent = name;
  const lines = [];
  const analysis = Array.isArray(score) && score.length > 1 ? statsAnalysis(score) : false;
  if (analysis) lines.push(_lang_switcher('stats_intro_test', analysis.count, analysis.best.subj, analysis.worse.subj));
  const content = record.assets_temp || {};
  const due = dueCount(currentSchedule(stored, score), dayText(Date.now()), content.mcqs);
  if (due > 0) lines.push(due === 1 ? _lang_switcher('review_due_one') : _lang_switcher('review_due_many', due));
  const typeWriter = document.getElementById('type-writer');
  if (!typeWriter || lines.length === 0) return;
  typeWriter.innerHTML = lines.join(' ');
  await animateTextTyping(typeWriter);
}

/** The home chart hook of the start-up: the home page has no chart. */
export function show_charts() {}
