// A learner looks things up: the class dictionary by subject, the learning tips and the FAQs.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, stageWith } from './harness.js';
import { openDialogs } from './steps.js';
import { startStudying, openRoute, tap, currentPageName, textsOf } from './study-steps.js';
import { studyRecord } from './fixtures/study/records.mjs';

let server;
before(async () => { server = await startServer({ stage: stageWith() }); });
after(() => server.close());

/** The dictionary's groups as shown: [subject, [entry texts]]. */
function dictionaryGroups(page) {
  return page.evaluate(() => [...document.querySelectorAll('.page-current #dictionary-placeholder .list-group')].map((group) => [
    group.querySelector('.list-group-title').textContent,
    [...group.querySelectorAll('.qeta-dictionary-entry')].map((entry) => [entry.querySelector('b').textContent, entry.textContent.trim()]),
  ]));
}

test('the dictionary groups words by subject in order of first appearance, also for subjects the class lacks', async () => {
  const app = await startStudying(server);
  try {
    const { page } = app;
    await tap(app, '.home-dictionary', { leaves: true, wait: 1500 });
    assert.equal(await currentPageName(page), 'dictionary-page');
    assert.deepEqual(await textsOf(page, '.module-name'), ['Class Dictionary']);
    assert.deepEqual(await dictionaryGroups(page), [
      ['Biology', [
        ['Cell', 'Cell : The unit of life'],
        ['Tissue', 'Tissue : A group of similar cells working together, described over enough words to need several lines'],
      ]],
      ['Chemistry', [['Atom', 'Atom : The smallest particle of an element']]],
      ['Music', [['Tempo', 'Tempo : The speed of a piece']]],
    ]);
    // A long meaning wraps rather than being cut.
    const height = await page.evaluate(() => document.querySelectorAll('.page-current .qeta-dictionary-entry .item-title')[1].getBoundingClientRect().height);
    assert.ok(height > 30, `wrapped over several lines (${height} px)`);
    assert.deepEqual(await openDialogs(page), []);
  } finally {
    await app.close();
  }
});

test('an empty dictionary says so; the tips and FAQs render their whole lists, FAQ markup as markup', async () => {
  const app = await startStudying(server, { record: (base) => studyRecord(base, { perm: { dictionary: [] } }) });
  try {
    const { page } = app;
    await openRoute(app, '/dictionary/');
    assert.deepEqual(await openDialogs(page), [['Dictionary', 'There are no words in your dictionary, please go online to have them']]);
    assert.equal(await page.locator('.page-current #dictionary-placeholder *').count(), 0);
    await page.evaluate(() => app.dialog.close());

    await openRoute(app, '/tips/');
    assert.deepEqual(await textsOf(page, '.module-name'), ['LEARNING TIPS']);
    assert.deepEqual(await textsOf(page, '#tips-placeholder .item-title'), ['Tip 1', 'Tip 2']);
    await tap(app, '.accordion-item > .item-link', { nth: 1 });
    assert.deepEqual(await textsOf(page, '.accordion-item-opened .accordion-item-content p'), ['Sleep well before an exam.']);

    await openRoute(app, '/faqs/');
    assert.equal(await currentPageName(page), 'faqs-page');
    assert.deepEqual(await textsOf(page, '#faqs-placeholder .item-title'), ['How do I start?']);
    assert.deepEqual(await textsOf(page, '#faqs-placeholder .accordion-item-content li'), ['Open a tile', 'Pick a subject']);
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});

test('with the interface in French the tips read "CONSEILS D\'APPRENTISSAGE" and "conseil"', async () => {
  const app = await startStudying(server, { locale: 'fr-FR' });
  try {
    const { page } = app;
    await openRoute(app, '/tips/');
    assert.deepEqual(await textsOf(page, '.module-name'), ["CONSEILS D'APPRENTISSAGE"]);
    assert.deepEqual(await textsOf(page, '#tips-placeholder .item-title'), ['conseil 1', 'conseil 2']);
    await openRoute(app, '/dictionary/');
    assert.deepEqual(await textsOf(page, '.module-name'), ['Dictionnaire de la classe']);
  } finally {
    await app.close();
  }
});
