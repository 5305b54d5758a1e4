// A learner takes a topic quiz in the real program, hears its verdict, closes it and starts it
// again: the attempt is on the results page.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { App, makeDataDir, openTopicQuiz, removeDataDir } from './harness.js';

describe('a quiz in the program', () => {
  let dataDir;
  before(() => (dataDir = makeDataDir()));
  after(() => removeDataDir(dataDir));

  test('a marked topic quiz survives closing and starting the program again', async () => {
    let marked;
    const first = await App.launch({ dataDir });
    try {
      await first.waitForHome();
      // Every question answered with its right choice, then marked.
      await openTopicQuiz(first);
      // The verdict sounds get their sources only once the quiz is on screen: they must still play.
      await first.run(`window.qetaVerdict = null;
        for (const audio of document.querySelectorAll('#verdict-good, #verdict-bad')) {
          audio.addEventListener('ended', () => { window.qetaVerdict = audio.id + ' ended'; });
          audio.addEventListener('error', () => { window.qetaVerdict = audio.id + ' error ' + audio.error?.code; });
        }
        return true;`);
      await first.tap('#submit');
      await first.waitFor('return document.querySelector("#popup-qeta-results.modal-in .gauge-value-text") !== null', { what: 'the results popup' });
      assert.equal(await first.run('return document.querySelector("#popup-qeta-results .gauge-value-text").textContent;'), 'A');
      assert.equal(await first.waitFor('return window.qetaVerdict', { what: 'the verdict sound to play to its end' }), 'verdict-good ended');
      marked = await first.waitFor('return getItem("uscore_status_5").then((list) => list && list[0]);', { what: 'the stored attempt' });
      assert.equal(marked.report.percentage, '100.00');
      await first.closeWindow();
    } finally {
      await first.quit();
    }

    const second = await App.launch({ dataDir });
    try {
      await second.waitForHome();
      await second.run('app.sheet.close(".notice-sheet"); mainView.router.navigate("/results/"); return true;');
      const rows = await second.waitFor(`const rows = document.querySelectorAll('.page[data-name="results-page"] #userMarkTable tbody tr');
        return rows.length ? [...rows].map((tr) => [...tr.cells].slice(1, 4).map((td) => td.textContent)) : null;`, { what: 'the marksheet' });
      assert.deepEqual(rows, [[marked.subject, marked.topic, '100.00']]);
    } finally {
      await second.quit();
    }
  });
});
