// The statistics page shows each subject's percentages over time beside the averages chart, in
// the learner's language; the chart appears once the page has slid in, in a place kept for it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { newProfile } from './harness.js';
import { startEvaluationServer, startLearner, tapAway, settle, waitUntilReady } from './fixtures/evaluation/steps.mjs';

let server;
before(async () => { server = await startEvaluationServer(); });
after(() => server.close());

const DAY = 24 * 3600 * 1000;
const START = new Date(2026, 11, 1, 10, 0).getTime();
const attempt = (day, subject, percentage) => ({
  _numerical_order: day + 1, _date: START + day * DAY, subject, topic: 'Topic',
  report: { class: '5', correct: [], wrong: [], percentage, time: '0 : 1 : 0', qns: [] },
});
/** Biology improving over three days, Physics once, listed out of time order as a restore leaves it. */
const SCORES = [attempt(2, 'Biology', '80.00'), attempt(0, 'Biology', '40.00'), attempt(1, 'Physics', '50.00'), attempt(1, 'Biology', '60.00')];

async function progressOnStatistics(locale) {
  const app = await startLearner(server, { profile: newProfile({ locale }) });
  await app.page.evaluate((list) => setItem('uscore_status_5', list), SCORES);
  // Where the marksheet stands as the progress chart is made (after the page has slid in).
  await app.page.evaluate(() => {
    const Made = globalThis.Chart;
    globalThis.Chart = Object.assign(function noted(context, config) {
      if (config.type === 'line') {
        const root = document.querySelector('.page[data-name="statistics-page"]');
        globalThis.qetaMarksheetTop = root.querySelector('.qeta-marksheet').getBoundingClientRect().top;
      }
      return new Made(context, config);
    }, Made);
  });
  await tapAway(app, '.page[data-name="index-page"] .home-statistics');
  await settle(app, 1200);
  await waitUntilReady(app);
  const shown = await app.page.evaluate(() => {
    const root = document.querySelector('.page[data-name="statistics-page"]');
    const canvas = root.querySelector('#progress-chart');
    const chart = canvas.qetaChart;
    return {
      heading: root.querySelector('.progress-chart').textContent,
      name: canvas.getAttribute('aria-label'),
      type: chart.config.type,
      lines: chart.data.datasets.map((d) => [d.label, d.data.map((p) => p.y)]),
      firstX: chart.data.datasets[0].data[0].x,
      drawn: chart.chartArea.right > chart.chartArea.left && canvas.width > 0,
      barStill: root.querySelector('#chart').qetaChart.config.type,
      marksheetMoved: root.querySelector('.qeta-marksheet').getBoundingClientRect().top - globalThis.qetaMarksheetTop,
    };
  });
  return { app, shown };
}

test('each subject is a line of its percentages in time order, beside the bar chart', async () => {
  const { app, shown } = await progressOnStatistics('en-US');
  try {
    assert.deepEqual(shown, {
      heading: 'MY PROGRESS OVER TIME',
      name: 'Percentages of each subject over time',
      type: 'line',
      lines: [['Biology', [40, 60, 80]], ['Physics', [50]]],
      firstX: START,
      drawn: true,
      barStill: 'horizontalBar',
      marksheetMoved: 0,
    });
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});

test('in French the heading and the chart\'s name are French', async () => {
  const { app, shown } = await progressOnStatistics('fr-FR');
  try {
    assert.deepEqual([shown.heading, shown.name], ['MA PROGRESSION DANS LE TEMPS', 'Pourcentages de chaque matière dans le temps']);
  } finally {
    await app.close();
  }
});
