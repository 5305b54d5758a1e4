// A learner practises essays and structural questions: two subjects each, folding answers,
// and the subjects that have nothing to show.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, stageWith } from './harness.js';
import { openDialogs } from './steps.js';
import { startStudying, openRoute, tap, currentPageName, textsOf } from './study-steps.js';
import { studyRecord } from './fixtures/study/records.mjs';

let server;
before(async () => { server = await startServer({ stage: stageWith() }); });
after(() => server.close());

/** Which folding items of the current page are open, by question text. */
function openAnswers(page) {
  return page.evaluate(() => [...document.querySelectorAll('.page-current .accordion-item.accordion-item-opened .panel-title')]
    .map((title) => title.textContent.trim()));
}

test('essays of two subjects: listed in stored order, one answer open at a time, markup as markup', async () => {
  const app = await startStudying(server);
  try {
    const { page } = app;
    await openRoute(app, '/main-essays/');
    assert.deepEqual(await textsOf(page, '.module-name'), ['MY ESSAYS']);
    assert.deepEqual(await textsOf(page, '#essays-subject-list li a.button'), ['History', 'Geography']);
    assert.deepEqual(await textsOf(page, '#essays-subject-list li .el-box'), ['His', 'Geo']);

    await tap(app, '#essays-subject-list a.button', { leaves: true, wait: 1500 });
    assert.equal(await currentPageName(page), 'essays-page');
    assert.deepEqual(await textsOf(page, '.subject-title'), ['History']);
    assert.deepEqual(await textsOf(page, '#essays-placeholder .panel-title em'),
      ['Explain the causes of the war.', 'Describe indirect rule.']);
    assert.deepEqual(await textsOf(page, '#essays-placeholder .accordion-item-content li'), ['Alliances', 'Militarism']);
    assert.deepEqual(await textsOf(page, '#essays-placeholder .accordion-item-content em'), ['through']);

    await tap(app, '.accordion-item > .item-link', { nth: 0 });
    assert.deepEqual(await openAnswers(page), ['Explain the causes of the war.']);
    await tap(app, '.accordion-item > .item-link', { nth: 1 });
    assert.deepEqual(await openAnswers(page), ['Describe indirect rule.'], 'opening one folds the other away');
    assert.deepEqual(await openDialogs(page), []);
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});

test('structural questions: each under its id, and a subject the class lacks shows an empty page without a notice', async () => {
  const app = await startStudying(server);
  try {
    const { page } = app;
    await openRoute(app, '/main-structurals/');
    assert.deepEqual(await textsOf(page, '.module-name'), ['STRUCTURAL QUESTIONS']);
    assert.deepEqual(await textsOf(page, '#structurals-subject-list li a.button'), ['Physics', 'Biology', 'Astronomy']);

    await tap(app, '#structurals-subject-list a.button', { leaves: true, wait: 1500 });
    assert.deepEqual(await textsOf(page, '.subject-title'), ['Physics']);
    const items = await page.evaluate(() => [...document.querySelectorAll('.page-current #structurals-placeholder .subject-identifier')]
      .map((inner) => [inner.id, inner.textContent.trim(), inner.closest('li').querySelector('.accordion-item-content > p').textContent]));
    assert.deepEqual(items, [
      ['41', "State Ohm's law.", 'V = IR at constant temperature.'],
      ['42', 'Define power.', 'Energy per unit time.'],
    ]);

    await openRoute(app, '/structurals/Astronomy/');
    assert.equal(await currentPageName(page), 'structurals-page');
    assert.deepEqual(await textsOf(page, '.subject-title'), ['']);
    assert.equal(await page.locator('.page-current #structurals-placeholder *').count(), 0);
    assert.deepEqual(await openDialogs(page), []);
  } finally {
    await app.close();
  }
});

test('a subject without questions shows the no-content notice and nothing else', async () => {
  const app = await startStudying(server);
  try {
    const { page } = app;
    for (const route of ['/essays/Physics/', '/structurals/Chemistry/']) {
      await openRoute(app, route);
      assert.equal(await page.locator('.page-current .accordion-item').count(), 0, route);
      const dialogs = await openDialogs(page);
      assert.ok(dialogs.some(([title, text]) => `${title}${text}`.includes('Your content did not load successfully')),
        `${route}: ${JSON.stringify(dialogs)}`);
      await page.evaluate(() => app.dialog.close());
    }
  } finally {
    await app.close();
  }
});

test('model answers keep their list markers, and a wide table scrolls inside its question or answer', async () => {
  const wide = `<table><tr>${Array.from({ length: 14 }, (_, i) => `<td>column ${i + 1}</td>`).join('')}</tr></table>`;
  const app = await startStudying(server, {
    record: (base) => studyRecord(base, {
      temp: {
        essays: { History: [{ content: 'Explain the causes.', response: '<ul><li>Alliances</li></ul><ol type="a"><li>First</li></ol>' }] },
        structurals: { Physics: [{ id: '41', content: `<p>Use the readings.</p>${wide}<p>Calculate the current.</p>`, response: `<ol><li>I = V / R</li><li>I = 2 A</li></ol>${wide}` }] },
      },
    }),
  });
  try {
    const { page } = app;
    const markers = () => page.evaluate(() => [...document.querySelectorAll('.page-current .accordion-item-content li')]
      .map((li) => [li.textContent, getComputedStyle(li).display, getComputedStyle(li).listStyleType]));
    await openRoute(app, '/essays/History/');
    await tap(app, '.accordion-item > .item-link');
    assert.deepEqual(await markers(), [['Alliances', 'list-item', 'disc'], ['First', 'list-item', 'lower-alpha']]);

    await openRoute(app, '/structurals/Physics/');
    await tap(app, '.accordion-item > .item-link');
    assert.deepEqual(await markers(), [['I = V / R', 'list-item', 'decimal'], ['I = 2 A', 'list-item', 'decimal']]);
    const widths = await page.evaluate(() => {
      const content = document.querySelector('.page-current .page-content');
      const tables = [...document.querySelectorAll('.page-current .accordion-item table')];
      const title = document.querySelector('.page-current .accordion-item .panel-title');
      return {
        page: content.scrollWidth - content.clientWidth,
        tables: tables.map((t) => t.scrollWidth > t.clientWidth),
        // The heading hides what overflows it, so a title wider than the screen loses the ends of its lines.
        titleOverScreen: title.getBoundingClientRect().right - document.documentElement.clientWidth,
      };
    });
    assert.equal(widths.page, 0, 'the page itself does not scroll sideways');
    assert.deepEqual(widths.tables, [true, true], 'each table scrolls within its own box');
    assert.ok(widths.titleOverScreen <= 0, `the question's lines end on the screen: ${JSON.stringify(widths)}`);
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});
