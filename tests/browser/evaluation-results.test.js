// A learner looks back at past attempts: the results marksheet and its review popup, the
// statistics marksheet, chart and career orientation.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  startEvaluationServer, startLearner, tap, tapAway, settle, waitUntilReady, rowsOnScreen, scrollList,
} from './fixtures/evaluation/steps.mjs';

let server;
before(async () => { server = await startEvaluationServer(); });
after(() => server.close());

const MARCH_3 = new Date(2024, 2, 3, 9, 5).getTime();

function attempt(order, subject, topic, percentage, { qns = [], correct = [] } = {}) {
  const record = {
    _date: MARCH_3 + order * 60000,
    subject,
    topic,
    report: { class: '5', correct, wrong: [], percentage, date: new Date(MARCH_3), time: `0 : ${order ?? 0} : 5`, qns },
  };
  if (order !== null) Object.assign(record, { _numerical_order: order }, { report: { ...record.report, _numerical_order: order } });
  return record;
}

/** Biology 40 and 60 (average 50), Physics 80 nine times, a restored Chemistry NaN without order. */
const SCORES = [
  attempt(1, 'Biology', 'Cells: Structure', '40.00', { qns: ['b3', 'b1', 'b2'], correct: ['b2'] }),
  attempt(2, 'Physics', 'Waves', '80.00'),
  attempt(3, 'Biology', 'Genetics', '60.00'),
  { ...attempt(null, 'Chemistry', 'Acids', 'NaN'), _date: MARCH_3 },
  ...Array.from({ length: 8 }, (_, i) => attempt(4 + i, 'Physics', `Optics ${i + 1}`, '80.00')),
];

async function seedScores(app, scores) {
  await app.page.evaluate((list) => setItem('uscore_status_5', list), scores);
}

test('the results page lists numbered attempts and reviews one in its popup', async () => {
  const app = await startLearner(server);
  const { page } = app;
  try {
    await seedScores(app, SCORES);
    await tapAway(app, '.page[data-name="index-page"] .home-results');
    await settle(app, 1200);
    await waitUntilReady(app);
    const rows = await page.evaluate(() => [...document.querySelectorAll('.page-current #userMarkTable tbody tr')]
      .map((tr) => [...tr.cells].map((td) => td.textContent)));
    assert.equal(rows.length, 11, 'the attempt without _numerical_order is left out');
    assert.deepEqual(rows[0], ['reload', 'Biology', 'Cells: Structure', '40.00', '0 : 1 : 5', '3/3/2024 | 9:6']);

    await tap(app, '.page-current #userMarkTable tbody tr:first-child .data-signature', 1000);
    const review = await page.evaluate(() => {
      const popup = document.querySelector('.popup-results');
      return {
        open: popup.classList.contains('modal-in'),
        title: popup.querySelector('.topic').innerHTML,
        time: popup.querySelector('.time').textContent,
        blocks: [...popup.querySelectorAll('#past-qns .question-container')].map((b) => [
          b.querySelector('.question').textContent.trim(),
          b.style.background,
          [...b.querySelectorAll('input')].every((input) => input.disabled && !input.checked),
          getComputedStyle(b.querySelector('.answer-display')).display,
        ]),
      };
    });
    assert.deepEqual(review, {
      open: true,
      title: 'CELLS<br> Structure',
      time: '0 : 1 : 5',
      blocks: [
        ['Biology stem 1 in Valdoria?', 'rgba(235, 176, 176, 0.56)', true, 'none'],
        ['Biology stem 2 in Valdoria?', 'rgba(153, 231, 153, 0.52)', true, 'none'],
        ['Biology stem 3 in Valdoria?', 'rgba(235, 176, 176, 0.56)', true, 'none'],
      ],
    }, 'the subject\'s stored order, green for the one answered right');
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});

test('a long marksheet draws the rows on screen and follows the scrolling down to the last attempt', async () => {
  const app = await startLearner(server);
  const { page } = app;
  try {
    const count = 600;
    await seedScores(app, Array.from({ length: count }, (_, i) => attempt(i + 1, 'Biology', `Optics ${i + 1}`, '80.00', { qns: ['b2'] })));
    await tapAway(app, '.page[data-name="index-page"] .home-results');
    await settle(app, 1200);
    await waitUntilReady(app);
    const rows = '#userMarkTable tbody tr:not(.qeta-marksheet-spacer)';
    const top = await rowsOnScreen(page, rows, 'td:nth-child(3)');
    assert.equal(top.texts[0], 'Optics 1');
    assert.ok(top.texts.length > 3, `rows fill the screen: ${top.texts}`);
    assert.ok(await page.evaluate((n) => document.querySelectorAll('.page-current #userMarkTable tbody tr').length < n, count),
      'a long marksheet does not draw every row');

    // Down to the end, back to the middle and to the top: consecutive attempts in order each time.
    for (const [where, last] of [[1, `Optics ${count}`], [0.5, null], [0, null]]) {
      const seen = await scrollList(app, rows, 'td:nth-child(3)', where, last);
      const shown = seen.texts.map((topic) => Number(topic.split(' ')[1]));
      assert.deepEqual(shown, shown.map((_, i) => shown[0] + i), `consecutive attempts at ${where}: ${seen.texts}`);
      if (where === 0.5) assert.ok(Math.abs(shown[0] - count / 2) < 40, `the middle shows the middle attempts: ${seen.texts}`);
      if (where === 0) assert.equal(shown[0], 1);
    }
    await scrollList(app, rows, 'td:nth-child(3)', 1, `Optics ${count}`);
    assert.deepEqual(await page.evaluate(() => [...new Set([...document.querySelectorAll('.page-current .data-signature')]
      .map((button) => button.getAttribute('aria-label')))]), ['View'], 'every VIEW drawn, the first and the last, has its name');

    await page.evaluate(() => [...document.querySelectorAll('.page-current #userMarkTable tbody tr:not(.qeta-marksheet-spacer)')].at(-1)
      .querySelector('.data-signature').click());
    await settle(app, 1000);
    assert.deepEqual(await page.evaluate(() => {
      const popup = document.querySelector('.popup-results');
      return { open: popup.classList.contains('modal-in'), title: popup.querySelector('.topic').textContent };
    }), { open: true, title: `OPTICS ${count}` });
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});

test('the statistics page: every attempt paged by ten, averages charted three ways, an orientation', async () => {
  const app = await startLearner(server);
  const { page } = app;
  try {
    await seedScores(app, SCORES);
    await tapAway(app, '.page[data-name="index-page"] .home-statistics');
    await settle(app, 1500);
    await waitUntilReady(app);
    const chartOf = () => page.evaluate(() => {
      const root = document.querySelector('.page[data-name="statistics-page"]');
      const chart = root.querySelector('#chart').qetaChart;
      return {
        type: chart.config.type,
        labels: chart.data.labels,
        data: chart.data.datasets[0].data,
        colours: chart.data.datasets[0].backgroundColor.slice(0, 3),
        title: chart.options.title.display ? chart.options.title.text : null,
        active: [...root.querySelectorAll('.qeta-chart-buttons .button-active')].map((b) => b.id),
      };
    });
    assert.deepEqual(await chartOf(), {
      type: 'horizontalBar',
      labels: ['Biology', 'Physics', 'Chemistry'],
      data: [50, 80, 0],
      colours: ['rgba(255, 99, 132, 0.8)', 'rgba(54, 162, 235, 0.8)', 'rgba(255, 206, 86, 0.8)'],
      title: 'Score Chart',
      active: ['bar-chart'],
    });
    for (const [button, type] of [['#pie-chart', 'pie'], ['#polar-chart', 'polarArea'], ['#bar-chart', 'horizontalBar']]) {
      await page.click(`.page-current ${button}`);
      await settle(app, 300);
      const chart = await chartOf();
      assert.deepEqual([chart.type, chart.active, chart.data], [type, [button.slice(1)], [50, 80, 0]]);
    }

    const table = await page.evaluate(() => ({
      rows: [...document.querySelectorAll('.page-current #userMarkTable tbody tr')].map((tr) => [...tr.cells].map((td) => td.textContent)),
      info: document.querySelector('.page-current .dataTables_info').textContent,
    }));
    assert.equal(table.rows.length, 10);
    assert.match(table.info, /of 12 entries/);
    // The table opens sorted by its first column, the library's default.
    assert.deepEqual(table.rows.slice(0, 3).map((row) => row.slice(0, 3)),
      [['Biology', 'Cells: Structure', '40.00'], ['Biology', 'Genetics', '60.00'], ['Chemistry', 'Acids', 'NaN']]);
    assert.deepEqual(table.rows[2].slice(3), ['0 : 0 : 5', '3/3/2024 | 9:5']);

    const orientation = await page.textContent('.page-current #orientation-verdict');
    assert.equal(orientation,
      "You seem to be performing well in Physics. In Valdoria we haven't figured a career or an institution for you yet. Please just be patient we will get back to you.");
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});

test('a best subject with a career record names the career and institution; no scores, no statistics', async () => {
  const app = await startLearner(server);
  const { page } = app;
  try {
    await tapAway(app, '.page[data-name="index-page"] .home-statistics');
    await settle(app, 1500);
    const dialogs = await page.evaluate(() => [...document.querySelectorAll('.dialog.modal-in .dialog-title')].map((d) => d.textContent));
    assert.deepEqual(dialogs, ['You have not taken any quiz yet! Take a quiz and your statistics will show here.']);
    await settle(app, 5000);
    await page.click('.page-current .navbar .back');
    await settle(app, 1000);

    await seedScores(app, [attempt(1, 'Physics', 'Waves', '40.00'), attempt(2, 'Biology', 'Cells', '40.00')]);
    await tapAway(app, '.page[data-name="index-page"] .home-statistics');
    await settle(app, 1500);
    await waitUntilReady(app);
    assert.equal(await page.textContent('.page-current #orientation-verdict'),
      'You seem to be performing well in Biology. In Valdoria consider taking courses in Medicine at the Faculty of Medicine.',
      'on equal averages the subject met later counts as best');
  } finally {
    await app.close();
  }
});
