// Score statistics for the charts, the backup summary, the orientation and the marksheet rows.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  CHART_COLOURS,
  chartConfig,
  chartSeries,
  marksheetRows,
  orientationFor,
  uscoreSummary,
} from '../../web/lib/score-stats.js';

const attempt = (subject, percentage, extra = {}) => ({
  _numerical_order: 1,
  _date: new Date(2024, 2, 3, 9, 5).getTime(),
  subject,
  topic: `${subject} topic`,
  report: { percentage, time: '0 : 1 : 0' },
  ...extra,
});

const careers = [
  { subject: 'Physics', career: 'Engineering', institution: 'Polytechnic' },
  { subject: 'Biology', career: 'Medicine', institution: 'Faculty of Medicine' },
  { subject: 'Biology', career: 'Nursing', institution: 'Nursing School' },
];

test('chart series: per-subject averages in order of first appearance, NaN as 0', () => {
  const cases = [
    ['two subjects', [attempt('Biology', '40.00'), attempt('Physics', '80.00'), attempt('Biology', '60.00')], ['Biology', 'Physics'], [50, 80]],
    ['a NaN attempt counts 0', [attempt('Biology', 'NaN'), attempt('Biology', '50.00')], ['Biology'], [25]],
    ['empty list', [], [], []],
    ['no list', undefined, [], []],
  ];
  for (const [label, score, labels, data] of cases) assert.deepEqual(chartSeries(score), { labels, data }, label);
});

test('backup summary: averages and frequency, NaN kept', () => {
  const score = [attempt('Biology', '40.00'), attempt('Physics', '80.00'), attempt('Biology', '60.00')];
  assert.deepEqual(uscoreSummary(score), [
    { subj: 'Biology', mark: 50, frequency: 2 },
    { subj: 'Physics', mark: 80, frequency: 1 },
  ]);
  const [nan] = uscoreSummary([attempt('Biology', 'NaN'), attempt('Biology', '50.00')]);
  assert.equal(nan.frequency, 2);
  assert.ok(Number.isNaN(nan.mark));
  assert.equal(uscoreSummary(undefined), false);
  assert.deepEqual(uscoreSummary([]), []);
});

test('orientation: the best subject, later one on a tie, first matching career', () => {
  const cases = [
    [
      'Physics best',
      [attempt('Biology', '40.00'), attempt('Physics', '80.00'), attempt('Biology', '60.00')],
      careers,
      { key: 'orientation_verdict', args: ['Physics', 'Cameroon', 'Engineering', 'Polytechnic'] },
    ],
    [
      'tie: the later subject is best',
      [attempt('Physics', '70.00'), attempt('Biology', '70.00')],
      careers,
      { key: 'orientation_verdict', args: ['Biology', 'Cameroon', 'Medicine', 'Faculty of Medicine'] },
    ],
    [
      'tie the other way round',
      [attempt('Biology', '70.00'), attempt('Physics', '70.00')],
      careers,
      { key: 'orientation_verdict', args: ['Physics', 'Cameroon', 'Engineering', 'Polytechnic'] },
    ],
    ['no career for the subject', [attempt('History', '90.00')], careers, { key: 'no_orientation_verdict', args: ['History', 'Cameroon'] }],
    ['no attempts', [], careers, null],
    ['no career records', [attempt('Physics', '90.00')], [], null],
    ['careers missing', [attempt('Physics', '90.00')], undefined, null],
  ];
  for (const [label, score, list, result] of cases) assert.deepEqual(orientationFor(score, list, 'Cameroon'), result, label);
});

test('marksheet rows: results page skips attempts without a numerical order', () => {
  const score = [attempt('Biology', '40.00'), attempt('Physics', 'NaN', { _numerical_order: undefined }), attempt('Biology', '60.00')];
  const cells = (rows) => rows.map((row) => [row.index, row.cells[0], row.cells[2]]);
  assert.deepEqual(cells(marksheetRows(score)), [[0, 'Biology', '40.00'], [1, 'Physics', 'NaN'], [2, 'Biology', '60.00']]);
  assert.deepEqual(cells(marksheetRows(score, { numberedOnly: true })), [[0, 'Biology', '40.00'], [2, 'Biology', '60.00']]);
  assert.deepEqual(marksheetRows(score)[0].cells, ['Biology', 'Biology topic', '40.00', '0 : 1 : 0', '3/3/2024 | 9:5']);
  assert.deepEqual(marksheetRows([{ subject: 'Maths' }])[0].cells, ['Maths', '', '', '', '']);
});

test('chart configuration: bar options, library defaults for pie and polar area', () => {
  const bar = chartConfig('horizontalBar', ['Biology'], [50]);
  assert.deepEqual(bar, {
    type: 'horizontalBar',
    data: { labels: ['Biology'], datasets: [{ data: [50], backgroundColor: [...CHART_COLOURS], borderWidth: 2 }] },
    options: {
      title: { display: true, text: 'Score Chart' },
      scales: { xAxes: [{ ticks: { beginAtZero: true, min: 0, max: 100 } }] },
      legend: { display: false },
    },
  });
  for (const type of ['pie', 'polarArea']) assert.equal('options' in chartConfig(type, [], []), false, type);
  assert.equal(CHART_COLOURS.length, 15);
  // A 16th subject finds no colour by position.
  assert.equal(chartConfig('pie', [], []).data.datasets[0].backgroundColor[15], undefined);
});
