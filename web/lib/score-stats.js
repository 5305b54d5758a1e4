// What the results and statistics pages and the score backup derive from the score list:
// marksheet rows, the backup's per-subject summary, the chart and the career orientation.

import { statsAnalysis } from './stats.js';
import { qetaDateFormat } from './date-format.js';

/** Bar colours by subject position; a 16th subject gets none. */
export const CHART_COLOURS = Object.freeze([
  'rgba(255, 99, 132, 0.8)',
  'rgba(54, 162, 235, 0.8)',
  'rgba(255, 206, 86, 0.8)',
  'rgba(205, 106, 186, 0.8)',
  'rgba(245, 146, 106, 0.8)',
  'rgba(225, 156, 186, 0.8)',
  'rgba(215, 156, 126, 0.8)',
  'rgba(235, 176, 136, 0.8)',
  'rgba(205, 126, 146, 0.8)',
  'rgba(205, 166, 156, 0.8)',
  'rgba(215, 250, 126, 0.8)',
  'rgba(245, 136, 226, 0.8)',
  'rgba(225, 136, 106, 0.8)',
  'rgba(205, 146, 106, 0.8)',
  'rgba(235, 196, 156, 0.8)',
]);

/**
 * The per-subject summary sent with the score backup: `[{subj, mark, frequency}]` in order of
 * first appearance. Percentages are read as they are, so a "NaN" attempt makes its subject's
 * mark NaN (the server has always received it so). false without a score list.
 * @param {unknown} score the score list
 * @returns {false | Array<{subj: string, mark: number, frequency: number}>}
 */
export function uscoreSummary(score) {
  if (!Array.isArray(score)) return false;
  const totals = new Map();
  for (const attempt of score) {
    const subj = attempt ? attempt.subject : undefined;
    const mark = Number(attempt && attempt.report ? attempt.report.percentage : NaN);
    const total = totals.get(subj) || { sum: 0, frequency: 0 };
    totals.set(subj, { sum: total.sum + mark, frequency: total.frequency + 1 });
  }
  return [...totals].map(([subj, { sum, frequency }]) => ({ subj, mark: sum / frequency, frequency }));
}

/**
 * Marksheet rows in list order: the attempt's position in the list (for VIEW) and its cells as
 * plain text (exam names come from the server).
 * The results page lists only attempts with a `_numerical_order`; the statistics page all.
 * @param {any[]} score
 * @param {{numberedOnly?: boolean}} [options]
 * @returns {Array<{index: number, cells: string[]}>}
 */
export function marksheetRows(score, { numberedOnly = false } = {}) {
  const rows = [];
  score.forEach((attempt, index) => {
    if (!attempt || (numberedOnly && attempt._numerical_order == null)) return;
    rows.push({ index, cells: marksheetCells(attempt) });
  });
  return rows;
}

/**
 * One attempt's marksheet cells as plain text: subject, topic, percentage, time taken, date.
 * @param {any} attempt
 * @returns {string[]}
 */
export function marksheetCells(attempt) {
  const report = attempt.report || {};
  return [attempt.subject, attempt.topic, report.percentage, report.time, qetaDateFormat(attempt._date)].map(
    (cell) => (cell == null ? '' : String(cell)),
  );
}

/**
 * The chart's series: subject names and averages (a "NaN" attempt counts as 0), in order of
 * first appearance.
 * @param {unknown} score
 * @returns {{labels: string[], data: number[]}}
 */
export function chartSeries(score) {
  const analysis = statsAnalysis(score);
  const result = analysis ? analysis.result : [];
  return { labels: result.map((entry) => entry.subj), data: result.map((entry) => entry.mark) };
}

/**
 * Chart.js 2 configuration of the statistics chart. Only the horizontal bar chart gets options;
 * the pie and polar-area charts keep the library's defaults.
 * @param {'horizontalBar' | 'pie' | 'polarArea'} type
 * @param {string[]} labels
 * @param {number[]} data
 * @param {readonly string[]} [backgroundColor]
 */
export function chartConfig(type, labels, data, backgroundColor = CHART_COLOURS) {
  const config = {
    type,
    data: { labels: [...labels], datasets: [{ data: [...data], backgroundColor: [...backgroundColor], borderWidth: 2 }] },
  };
  if (type === 'horizontalBar') {
    config.options = {
      title: { display: true, text: 'Score Chart' },
      scales: { xAxes: [{ ticks: { beginAtZero: true, min: 0, max: 100 } }] },
      legend: { display: false },
    };
  }
  return config;
}

/**
 * The career orientation sentence as a string key and its arguments, for the subject with the
 * best average (on a tie, the one met later). null when there is no sentence to show: no
 * attempts, or no career records at all.
 * @param {unknown} score
 * @param {Array<{subject: string, career: string, institution: string}> | undefined} careers
 * @param {string} countryName
 * @returns {null | {key: 'orientation_verdict' | 'no_orientation_verdict', args: string[]}}
 */
export function orientationFor(score, careers, countryName) {
  const analysis = statsAnalysis(score);
  if (!analysis || !analysis.best || !Array.isArray(careers) || careers.length === 0) return null;
  const subject = analysis.best.subj;
  const career = careers.find((record) => record && record.subject === subject);
  return career
    ? { key: 'orientation_verdict', args: [career.subject, countryName, career.career, career.institution] }
    : { key: 'no_orientation_verdict', args: [subject, countryName] };
}
