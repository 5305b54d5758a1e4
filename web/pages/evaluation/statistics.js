// The statistics page: the marksheet of every attempt (DataTables, ten a page), the chart of
// per-subject averages in three forms beside each subject's percentages over time, and the
// career orientation of the best subject.
import { marksheetRows, chartSeries, chartConfig, CHART_COLOURS, orientationFor, uscoreSummary } from '../../lib/score-stats.js';
import { compareByField } from '../../lib/stats.js';
import { progressSeries, progressChartConfig } from '../../lib/progress-chart.js';
import { createMarksheetSource } from '../../lib/marksheet-source.js';
import { scoreListKey } from '../../lib/attempt-record.js';
import { getItem, learnerRecord, sharedItem } from '../../ui/store.js';
import { shell } from '../../ui/shell.js';
import { _lang_switcher } from '../../ui/lang.js';
import { _alert, show_dialog } from '../../ui/dialogs.js';
import { readRecordForPage } from '../../ui/page-opening.js';

/** Labels of the page: [selector, string key]. */
const LABELS = [
  ['.module-name', 'statistics_page'],
  ['.career-orientation', 'career_orientation'],
  ['.cumulated-scores', 'cumulated_scores'],
  ['.marksheet', 'marksheet'],
  ['.stats-subject', 'stats_subject'],
  ['.stats-topic', 'stats_topic'],
  ['.stats-percentage', 'stats_percentage'],
  ['.stats-time-taken', 'stats_time_taken'],
  ['.stats-date-time', 'stats_date_time'],
  ['.bar-chart', 'bar_chart'],
  ['.pie-chart', 'pie_chart'],
  ['.polar-chart', 'polar_chart'],
  ['.progress-chart', 'progress_chart'],
];

const CHART_BUTTONS = [
  ['#bar-chart', 'horizontalBar'],
  ['#pie-chart', 'pie'],
  ['#polar-chart', 'polarArea'],
];

/**
 * Ascending comparison of one field (the default `mark`).
 * @param {any} a
 * @param {any} b
 * @param {string} [field]
 */
export function _compare_object_array(a, b, field = 'mark') {
  return compareByField(a, b, field);
}

/**
 * A chart's drawing context, drawn in memory by the processor: the web view may otherwise hand
 * the canvas to a graphics device it emulates, where five thousand progress points took 0.8 s to
 * draw against 45 ms. The picture is the same.
 * @param {HTMLCanvasElement} canvas
 */
function chartContext(canvas) {
  return canvas.getContext('2d', { willReadFrequently: true });
}

/**
 * Draws one chart on the canvas with that id, replacing the chart drawn there before.
 * @param {string | HTMLCanvasElement} dom canvas id (or the canvas itself)
 * @param {'horizontalBar' | 'pie' | 'polarArea'} type
 * @param {string[]} labels
 * @param {number[]} data
 * @param {readonly string[]} [backgroundColor]
 */
export function stats_chart(dom, type, labels, data, backgroundColor = CHART_COLOURS) {
  const canvas = typeof dom === 'string' ? document.querySelector(`.page-current #${dom}`) || document.getElementById(dom) : dom;
  if (!canvas) return null;
  if (canvas.qetaChart) canvas.qetaChart.destroy();
  canvas.qetaChart = new globalThis.Chart(chartContext(canvas), chartConfig(type, labels, data, backgroundColor));
  return canvas.qetaChart;
}

/**
 * Draws each subject's percentages over time on the page's progress canvas.
 * @param {unknown} score the score list
 * @param {Element} root the statistics page
 */
export function progress_chart(score, root) {
  const canvas = root.querySelector('#progress-chart');
  if (!canvas) return null;
  if (canvas.qetaChart) canvas.qetaChart.destroy();
  const label = _lang_switcher('progress_chart_label');
  canvas.setAttribute('aria-label', label);
  canvas.qetaChart = new globalThis.Chart(chartContext(canvas), progressChartConfig(progressSeries(score), label));
  return canvas.qetaChart;
}

/**
 * Writes the career orientation sentence for the best subject (the string table escapes the
 * names it is given).
 * @param {unknown} score the score list
 * @param {Element} [root] the statistics page
 * @param {any} [learner] the learner record when the caller has just read it (it is large)
 */
export async function _orientate_user(score, root = document, learner = undefined) {
  const record = learner || (await learnerRecord());
  if (!record) return;
  const careers = record.assets_perm ? record.assets_perm.careers : undefined;
  const country = record.user ? record.user.country_name : '';
  const orientation = orientationFor(score, careers, country ?? '');
  const target = root.querySelector('#orientation-verdict');
  if (!orientation || !target) return;
  target.innerHTML = _lang_switcher(orientation.key, ...orientation.args.map((arg) => arg ?? ''));
}

/**
 * Per-subject summary of the active learner's scores for the backup, or false.
 * @returns {Promise<false | Array<{subj: string, mark: number, frequency: number}>>}
 */
export async function _uscore_stats() {
  const record = await learnerRecord();
  if (!record) return false;
  return uscoreSummary(await getItem(scoreListKey(record._key)));
}

/**
 * The charts, the buttons, the orientation and the paged marksheet.
 * @param {any[]} score
 * @param {Element} root the statistics page
 * @param {any} [record] the learner record, already read
 */
export function _chartData(score, root, record = undefined) {
  const { labels, data } = chartSeries(score);
  _orientate_user(score, root, record);
  if (labels.length === 0) _alert(_lang_switcher('no_stats_msg'), _lang_switcher('no_stats'));
  const canvas = root.querySelector('#chart');
  stats_chart(canvas, 'horizontalBar', labels, data);
  for (const [selector, type] of CHART_BUTTONS) {
    const button = root.querySelector(selector);
    button.addEventListener('click', (event) => {
      event.preventDefault();
      stats_chart(canvas, type, labels, data);
      for (const [other] of CHART_BUTTONS) root.querySelector(other).classList.remove('button-active');
      button.classList.add('button-active');
    });
  }
  return marksheetTable(root.querySelector('#userMarkTable'), marksheetRows(score).map(({ cells }) => cells));
}

/**
 * Turns the marksheet into the paged table (ten rows a page, searchable, sortable by column, the
 * library's defaults). The table asks for one page at a time and the rows it shows are those it
 * would show holding them all (see marksheet-source.js); its columns are sized, as it sizes them
 * itself, by the longest cell of each column among all rows. Cells are rendered as text (exam
 * names come from the server).
 * @param {Element} element the marksheet's table
 * @param {string[][]} rows the cells of each attempt, in list order
 */
export function marksheetTable(element, rows) {
  const $ = globalThis.jQuery;
  const library = $.fn.dataTable;
  const asText = library.render.text();
  const decoder = document.createElement('div');
  const source = createMarksheetSource(rows, {
    detect: library.ext.type.detect,
    order: library.ext.type.order,
    search: library.ext.type.search,
    escapeRegex: library.util.escapeRegex,
    renderDisplay: asText.display,
    renderFilter: asText.filter,
    decode: (html) => {
      decoder.innerHTML = html;
      return decoder.textContent;
    },
  });
  const table = $(element).DataTable({
    responsive: true,
    search: false,
    pageLength: 10,
    serverSide: true,
    ajax: (request, answer, settings) => answer(source.answer(request, settings)),
    // A search is made as it is typed, as when the table holds its rows.
    searchDelay: 0,
    // Sized below, from every row rather than the page on screen.
    autoWidth: false,
    columns: [0, 1, 2, 3, 4].map(() => ({ render: asText })),
  });
  const settings = table.settings()[0];
  settings.oFeatures.bAutoWidth = true;
  // The library measures its widest rows only when its columns already hold widths (its second
  // sizing); it takes none of these.
  for (const column of settings.aoColumns) column.sWidth = 0;
  const held = settings.aoData;
  settings.aoData = source.widestRows().map((i) => ({ _aData: rows[i], nTr: null, anCells: null }));
  try {
    table.columns.adjust();
  } finally {
    settings.aoData = held;
  }
  return table;
}

/** page:init of statistics-page. */
export async function statisticsPageInit(event, page) {
  const root = page.el;
  const drawProgress = progressAfterArrival(root);
  let table = null;
  shell.$$(root).once('page:beforeremove', () => {
    for (const canvas of root.querySelectorAll('canvas')) {
      if (canvas.qetaChart) canvas.qetaChart.destroy();
    }
    if (table) table.destroy();
  });
  for (const [selector, key] of LABELS) {
    for (const el of root.querySelectorAll(selector)) el.innerHTML = _lang_switcher(key);
  }
  const record = await readRecordForPage(null, 1000);
  const score = record ? await sharedItem(scoreListKey(record._key)) : null;
  if (!Array.isArray(score)) {
    show_dialog(_lang_switcher('no_stats_msg'));
    return;
  }
  table = _chartData(score, root, record);
  drawProgress(score);
}

/**
 * The progress chart is drawn once the page has slid in: a point for every attempt, it takes
 * longer to lay out and draw than the rest of the page (thousands of attempts: a few hundred
 * milliseconds), and the page would wait for it before sliding. When the page was slower to open
 * than its slide, the chart still waits for the page's first frame. Its place is kept meanwhile,
 * so nothing below it moves when it appears.
 * @param {Element} root the statistics page
 * @returns {(score: unknown) => void} call with the score list once the rest of the page is drawn
 */
function progressAfterArrival(root) {
  const canvas = root.querySelector('#progress-chart');
  const box = canvas ? canvas.parentElement : null;
  let arrived = false;
  let shown = false;
  let left = false;
  let score = null;
  const draw = () => {
    if (!arrived || !shown || left || score === null) return;
    progress_chart(score, root);
    score = null;
    if (box) box.style.minHeight = '';
  };
  shell.$$(root).once('page:afterin', () => {
    arrived = true;
    draw();
  });
  // A page left before its chart is drawn never draws it (nothing would destroy that chart).
  shell.$$(root).once('page:beforeout', () => {
    left = true;
  });
  return (list) => {
    // The chart keeps the canvas's aspect ratio of 2 across the box's width.
    if (box) box.style.minHeight = `${Math.floor(box.clientWidth / 2)}px`;
    score = list;
    requestAnimationFrame(() => setTimeout(() => {
      shown = true;
      draw();
    }));
  };
}
