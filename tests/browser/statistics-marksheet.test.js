// The statistics marksheet hands the table one page at a time. Whatever the learner does with it
// (sort by a column, by two, search, page), it must show what the table shows when it holds every
// row itself: the same rows in the same order, the same counts and page buttons, and the same
// column widths. The page's marksheet is compared, step by step, with such a table built beside
// it from the same rows.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { marksheetRows } from '../../web/lib/score-stats.js';
import { startEvaluationServer, startLearner, tapAway, settle, waitUntilReady } from './fixtures/evaluation/steps.mjs';

let server;
before(async () => { server = await startEvaluationServer(); });
after(() => server.close());

const START = new Date(2026, 10, 2, 8, 7).getTime();

/**
 * Attempts whose cells try the table's ways of reading them: subjects differing in case only and
 * one that reads as a number, markup and entities shown as text (sorted and searched by the
 * table's markup rules), a line break, quotes, a date-like topic, equal percentages (the order of
 * ties), a long topic that widens its column; 57 of them, six pages.
 */
function trickyScores(percentage) {
  const subjects = ['Biology', 'biology', 'Physics', '2024', 'Économie', 'R&D'];
  const topics = ['Cells: Structure', '', '<i>Optics</i>', 'A &amp; B', 'Line\nbreak', '"Quoted" topic',
    '2024-01-05', 'Topic 10', 'Topic 9', 'A very long topic name that stretches its column'];
  return Array.from({ length: 57 }, (_, i) => ({
    _numerical_order: i + 1,
    _date: START + ((i * 7919) % 57) * 3600000 * 5,
    subject: subjects[(i * 5) % subjects.length],
    topic: topics[(i * 3) % topics.length],
    report: { class: '5', correct: [], wrong: [], percentage: percentage(i), time: `0 : ${i % 4} : ${(i * 13) % 60}`, qns: [] },
  }));
}

const FIXTURES = [
  ['percentages that are all numbers (sorted as numbers)', trickyScores((i) => ['7.50', '40.00', '100.00', '66.67', '40.00'][i % 5])],
  ['a percentage that is not a number (the column sorts as text)', trickyScores((i) => (i === 11 ? 'NaN' : ['7.50', '40.00', '100.00'][i % 3]))],
];

/** What the learner does, in turn, to both tables: [name, action]. */
const STEPS = [
  ['as opened', ['none']],
  ['sorted by percentage', ['sort', 2]],
  ['sorted by percentage, descending', ['sort', 2]],
  ['then by subject as well', ['sortToo', 0]],
  ['sorted by date', ['sort', 4]],
  ['sorted by topic', ['sort', 1]],
  ['on page 3', ['page', '3']],
  ['on the next page', ['page', 'next']],
  ['searching "b"', ['search', 'b']],
  ['searching "bi" (narrowing the last search)', ['search', 'bi']],
  ['searching two words', ['search', 'bio 4']],
  ['searching a quoted phrase', ['search', '"Cells: S"']],
  ['searching markup shown as text', ['search', '<i>']],
  ['searching an ampersand', ['search', '&']],
  ['searching the name of an entity (the table searches the text it shows)', ['search', 'amp']],
  ['searching characters special in patterns', ['search', '(.*']],
  ['searching across a line break', ['search', 'linebreak']],
  ['searching in capitals', ['search', 'PHYSICS']],
  ['sorted by time taken while searching', ['sort', 3]],
  ['search cleared', ['search', '']],
  ['on the last page', ['page', '6']],
  ['sorted by subject', ['sort', 0]],
];

/** Builds a table holding every row beside the page's marksheet, runs the steps on both. */
function compareInPage({ rows, steps }) {
  const root = document.querySelector('.page[data-name="statistics-page"]');
  const mine = root.querySelector('#userMarkTable');
  const box = document.createElement('div');
  box.className = 'data-table qeta-marksheet';
  const reference = document.createElement('table');
  reference.id = 'referenceTable';
  reference.className = 'display';
  const head = mine.querySelector('thead').cloneNode(true);
  for (const th of head.querySelectorAll('th')) {
    for (const name of [...th.getAttributeNames()]) th.removeAttribute(name);
  }
  reference.append(head, document.createElement('tbody'));
  box.appendChild(reference);
  mine.closest('.qeta-marksheet').after(box);
  const $ = globalThis.jQuery;
  const asText = $.fn.dataTable.render.text();
  $(reference).DataTable({
    responsive: true, search: false, pageLength: 10, data: rows, deferRender: true,
    columns: [0, 1, 2, 3, 4].map(() => ({ render: asText })),
  });

  const state = (table) => {
    const wrapper = table.closest('.dataTables_wrapper');
    const plain = (html) => html.replaceAll(table.id, 'T');
    return {
      widths: [table.style.width, ...[...table.querySelectorAll('thead th')].map((th) => th.style.width)],
      headers: [...table.querySelectorAll('thead th')].map((th) => [th.className, th.getAttribute('aria-sort')]),
      rows: [...table.querySelectorAll('tbody tr')].map((tr) => [tr.className, ...[...tr.cells].map((td) => td.innerHTML)]),
      info: wrapper.querySelector('.dataTables_info').textContent,
      pages: plain(wrapper.querySelector('.dataTables_paginate').innerHTML),
    };
  };
  const act = (table, [kind, arg]) => {
    const wrapper = table.closest('.dataTables_wrapper');
    const th = () => table.querySelectorAll('thead th')[arg];
    if (kind === 'sort') th().click();
    if (kind === 'sortToo') th().dispatchEvent(new MouseEvent('click', { bubbles: true, shiftKey: true }));
    if (kind === 'page') {
      const buttons = [...wrapper.querySelectorAll('.paginate_button')];
      const button = buttons.find((b) => b.textContent === arg || b.classList.contains(arg));
      if (!button) throw new Error(`no page button ${arg} in ${table.id}: ${buttons.map((b) => b.textContent)}`);
      button.click();
    }
    if (kind === 'search') {
      const input = wrapper.querySelector('.dataTables_filter input');
      input.value = arg;
      input.dispatchEvent(new Event('input', { bubbles: true }));
    }
  };
  const seen = [];
  for (const [name, action] of steps) {
    act(mine, action);
    act(reference, action);
    seen.push([name, state(mine), state(reference)]);
  }
  return seen;
}

for (const [name, scores] of FIXTURES) {
  test(`the marksheet shows what a table holding every row shows: ${name}`, async () => {
    const app = await startLearner(server);
    try {
      await app.page.evaluate((list) => setItem('uscore_status_5', list), scores);
      await tapAway(app, '.page[data-name="index-page"] .home-statistics');
      await settle(app, 1500);
      await waitUntilReady(app);
      const rows = marksheetRows(scores).map(({ cells }) => cells);
      const seen = await app.page.evaluate(compareInPage, { rows, steps: STEPS });
      for (const [step, mine, reference] of seen) assert.deepEqual(mine, reference, step);
      // The steps reach what they mean to: several pages, a search that leaves rows, one that leaves none.
      const infoOf = (step) => seen.find(([s]) => s === step)[1].info;
      assert.equal(infoOf('as opened'), 'Showing 1 to 10 of 57 entries');
      assert.match(infoOf('searching two words'), /^Showing 1 to \d+ of \d+ entries \(filtered from 57 total entries\)$/);
      assert.equal(infoOf('searching characters special in patterns'), 'Showing 0 to 0 of 0 entries (filtered from 57 total entries)');
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });
}
