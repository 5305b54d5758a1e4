// The statistics page's progress over time: series per subject and the line chart's settings.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { progressSeries, progressChartConfig, progressDateLabel } from '../../web/lib/progress-chart.js';
import { CHART_COLOURS } from '../../web/lib/score-stats.js';

const attempt = (subject, _date, percentage) => ({ subject, _date, topic: 't', report: { percentage } });

test('each subject gets its own points in time order, subjects in order of first appearance', () => {
  const cases = [
    ['two subjects, a list out of time order', [attempt('Biology', 300, '40.00'), attempt('Physics', 100, '80.00'), attempt('Biology', 200, '60.00')],
      [{ subject: 'Biology', points: [{ x: 200, y: 60 }, { x: 300, y: 40 }] }, { subject: 'Physics', points: [{ x: 100, y: 80 }] }]],
    ['a quiz without questions (NaN) counts as 0, as in the averages', [attempt('Biology', 1, 'NaN')], [{ subject: 'Biology', points: [{ x: 1, y: 0 }] }]],
    ['a restored moment written as digits is read', [attempt('Biology', '1700000000000', '50.00')], [{ subject: 'Biology', points: [{ x: 1700000000000, y: 50 }] }]],
    ['an attempt without a readable moment or subject is left out',
      [attempt('Biology', undefined, '50.00'), attempt('Biology', 'soon', '50.00'), attempt(null, 5, '50.00'), null, attempt('Biology', Infinity, '1')], []],
    ['no list', null, []],
    ['an empty list', [], []],
  ];
  for (const [name, score, expected] of cases) assert.deepEqual(progressSeries(score), expected, name);
});

test('the line chart: a line per subject in its bar colour, percentages 0-100, dates as labels', () => {
  const series = Array.from({ length: 16 }, (_, i) => ({ subject: `S${i}`, points: [{ x: i, y: i }] }));
  const config = progressChartConfig(series, 'Progress');
  assert.equal(config.type, 'line');
  assert.deepEqual(config.data.datasets.map((d) => d.label), series.map((s) => s.subject));
  assert.equal(config.data.datasets[0].borderColor, CHART_COLOURS[0]);
  assert.equal(config.data.datasets[15].borderColor, CHART_COLOURS[0], 'a 16th line still has a colour');
  assert.ok(config.data.datasets.every((d) => d.fill === false));
  assert.deepEqual(config.options.scales.yAxes[0].ticks, { beginAtZero: true, min: 0, max: 100 });
  assert.equal(config.options.scales.xAxes[0].type, 'linear');
  assert.equal(config.options.scales.xAxes[0].ticks.callback(new Date(2024, 2, 3, 9, 5).getTime()), '3/3/2024');
  assert.equal(config.options.title.text, 'Progress');
  // The chart gets copies: drawing it (which annotates the points) leaves the series as it was.
  config.data.datasets[0].data[0].y = 99;
  assert.equal(series[0].points[0].y, 0);
  assert.equal(progressDateLabel(NaN), '');
});
