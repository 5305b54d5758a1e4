// The statistics page's progress over time: each subject's percentages at their marking moments,
// as a Chart.js 2 line chart on a time axis made of plain milliseconds (the shipped Chart.js has
// no date library, so the axis labels are written here).
import { attemptMark } from './stats.js';
import { CHART_COLOURS } from './score-stats.js';

/** A marking moment in ms from a number or a text of digits (as restored records carry it). */
function momentOf(value) {
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  if (typeof value === 'string' && /^\d{1,16}$/.test(value)) return Number(value);
  return null;
}

/**
 * Each subject's attempts as points {x: moment in ms, y: percentage}, subjects in order of first
 * appearance and points in time order. A percentage that is not a number counts as 0, as in the
 * averages chart; an attempt without a readable moment has no place on the axis and is left out.
 * @param {unknown} score the score list
 * @returns {Array<{subject: string, points: Array<{x: number, y: number}>}>}
 */
export function progressSeries(score) {
  const bySubject = new Map();
  for (const attempt of Array.isArray(score) ? score : []) {
    if (!attempt || typeof attempt.subject !== 'string') continue;
    const x = momentOf(attempt._date);
    if (x === null) continue;
    if (!bySubject.has(attempt.subject)) bySubject.set(attempt.subject, []);
    bySubject.get(attempt.subject).push({ x, y: attemptMark(attempt) });
  }
  return [...bySubject].map(([subject, points]) => ({ subject, points: points.sort((a, b) => a.x - b.x) }));
}

/**
 * An axis label: the local day/month/year of a moment.
 * @param {number} ms
 */
export function progressDateLabel(ms) {
  const d = new Date(ms);
  return Number.isNaN(d.getTime()) ? '' : `${d.getDate()}/${d.getMonth() + 1}/${d.getFullYear()}`;
}

/**
 * Chart.js 2 configuration of the progress chart: one line per subject in the colour its bar
 * has (colours repeat after the fifteenth subject, a line needs one), percentages from 0 to 100.
 * @param {ReturnType<typeof progressSeries>} series
 * @param {string} title
 * @param {readonly string[]} [colours]
 */
export function progressChartConfig(series, title, colours = CHART_COLOURS) {
  return {
    type: 'line',
    data: {
      datasets: series.map(({ subject, points }, i) => {
        const colour = colours[i % colours.length];
        return {
          label: subject,
          data: points.map((p) => ({ ...p })),
          borderColor: colour,
          backgroundColor: colour,
          fill: false,
          lineTension: 0,
          pointRadius: 3,
        };
      }),
    },
    options: {
      // Drawn once: growing thousands of points into place redraws them every frame for a second.
      animation: { duration: 0 },
      title: { display: true, text: title },
      legend: { display: true, position: 'bottom' },
      scales: {
        xAxes: [{ type: 'linear', position: 'bottom', ticks: { maxTicksLimit: 4, maxRotation: 0, callback: progressDateLabel } }],
        yAxes: [{ ticks: { beginAtZero: true, min: 0, max: 100 } }],
      },
    },
  };
}
