// A learner who uses the keyboard: Tab reaches every home tile, chooser entry, choice and button
// with a visible focus ring and a name; in a quiz, 1-4 or A-D answer the focused question, the
// arrows move between questions and Enter on Mark Now marks.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  startEvaluationServer, startLearner, openChooser, chooseEntry, clearShuffle, quizScreen, resultsPopup,
  storeValue, settle,
} from './fixtures/evaluation/steps.mjs';

let server;
before(async () => { server = await startEvaluationServer(); });
after(() => server.close());

/**
 * Presses Tab until focus comes back to where it started (or `limit` presses), noting each
 * focused element: a test id set on it, its accessible name as the browser computes it for the
 * common cases, and whether a focus ring shows (on it, or on the framework's checkbox picture
 * that stands for a hidden checkbox).
 */
async function tabAround(page, limit) {
  const stops = [];
  for (let i = 0; i < limit; i += 1) {
    await page.keyboard.press('Tab');
    const stop = await page.evaluate((n) => {
      const el = document.activeElement;
      if (!el || el === document.body) return null;
      if (!el.dataset.tabStop) el.dataset.tabStop = String(n);
      const ringOf = (node) => {
        const style = getComputedStyle(node);
        return style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2;
      };
      const picture = el.matches('.checkbox input') ? el.parentElement.querySelector('i') : null;
      const labelled = el.getAttribute('aria-labelledby');
      const name = el.getAttribute('aria-label')
        || (labelled && document.getElementById(labelled)?.textContent)
        || (el.labels && el.labels[0] && el.labels[0].textContent)
        || [...el.querySelectorAll('img[alt]')].map((img) => img.alt).join(' ')
        || el.textContent;
      return { id: el.dataset.tabStop, name: String(name).trim(), ring: ringOf(el) || (picture ? ringOf(picture) : false) };
    }, i);
    if (!stop) continue;
    if (!stop.ring) {
      // The framework's buttons ease every property in, the outline too: let the ring finish.
      stop.ring = await page.waitForFunction(() => {
        const el = document.activeElement;
        const node = el.matches('.checkbox input') ? el.parentElement.querySelector('i') : el;
        return el.getAnimations().length === 0 && parseFloat(getComputedStyle(node).outlineWidth) >= 2
          && getComputedStyle(node).outlineStyle !== 'none';
      }, null, { timeout: 3000 }).then(() => true, () => false);
    }
    if (stops.some((s) => s.id === stop.id)) break;
    stops.push(stop);
  }
  return stops;
}

/** The tab-stop ids of the elements matching selector (set by tabAround on those it reached). */
function reached(page, selector) {
  return page.evaluate((sel) => [...document.querySelectorAll(sel)]
    .filter((el) => el.getClientRects().length > 0)
    .map((el) => el.dataset.tabStop || `never: ${el.outerHTML.slice(0, 80)}`), selector);
}

function assertNamedWithRing(stops, ids, what) {
  for (const id of ids) {
    assert.ok(!id.startsWith('never'), `${what}: not reached with Tab: ${id}`);
    const stop = stops.find((s) => s.id === id);
    assert.ok(stop.name.length > 0, `${what}: tab stop ${id} has no name`);
    assert.ok(stop.ring, `${what}: tab stop ${id} (${stop.name}) shows no focus ring`);
  }
}

test('Tab reaches every home tile and every chooser entry, each named and ringed', async () => {
  const app = await startLearner(server);
  const { page } = app;
  try {
    const homeStops = await tabAround(page, 120);
    const tiles = await reached(page, '.page[data-name="index-page"] .icon-container a');
    assert.equal(tiles.length, 15, 'the visible tiles (the class has no structurals)');
    assertNamedWithRing(homeStops, tiles, 'home tile');
    assert.ok(homeStops.every((s) => s.name.length > 0), `unnamed home tab stops: ${JSON.stringify(homeStops.filter((s) => !s.name))}`);

    await openChooser(app, 'Biology');
    const chooserStops = await tabAround(page, 80);
    const entries = await reached(page, '#popup-qeta a.item-link, #popup-qeta #mcq-shuffle');
    assert.ok(entries.length >= 6, `chooser entries found: ${entries.length}`);
    assertNamedWithRing(chooserStops, entries, 'chooser entry');
  } finally {
    await app.close();
  }
});

test('a quiz answered from the keyboard: digits and letters pick, arrows move, Enter on Mark Now marks', async () => {
  const app = await startLearner(server);
  const { page } = app;
  try {
    await openChooser(app, 'Biology');
    await clearShuffle(app);
    await chooseEntry(app, '.subj-topics[data-subject="Genetics"]');

    const stops = await tabAround(page, 40);
    const controls = await reached(page, '#qeta-quiz .question-container, #qeta-quiz .qeta-choice, #qeta-quiz .mcq-speak, #submit');
    assert.equal(controls.length, 2 + 3 + 4 + 2 + 1, 'two questions, their three and four choices, two read-aloud buttons, Mark Now');
    assertNamedWithRing(stops, controls, 'quiz control');
    const names = await page.evaluate(() => [...document.querySelectorAll('#qeta-quiz .question-container')].map((b) => b.getAttribute('aria-label')));
    assert.deepEqual(names, ['Question 1 of 2', 'Question 2 of 2']);

    const displayed = async () => (await quizScreen(page)).questions.map((q) => q.choices);
    const checked = () => page.evaluate(() => [...document.querySelectorAll('#qeta-quiz .question-container')]
      .map((b) => (b.querySelector('input:checked') || {}).value ?? null));
    const focusedQuestion = () => page.evaluate(() => [...document.querySelectorAll('#qeta-quiz .question-container')].indexOf(document.activeElement));
    const order = await displayed();

    await page.focus('#qeta-quiz .question-container:nth-child(1)');
    // [key, the question then focused, the picks then shown]
    const steps = [
      ['3', 0, [order[0][2], null]],
      ['B', 0, [order[0][1], null]],
      ['4', 0, [order[0][1], null]], // the first question has three choices
      ['ArrowDown', 1, [order[0][1], null]],
      ['ArrowDown', 1, [order[0][1], null]], // the last question stays
      ['4', 1, [order[0][1], order[1][3]]],
      ['ArrowUp', 0, [order[0][1], order[1][3]]],
      ['ArrowUp', 0, [order[0][1], order[1][3]]],
      ['e', 0, [order[0][1], order[1][3]]], // not a choice key
      ['a', 0, [order[0][0], order[1][3]]],
      ['ArrowRight', 1, [order[0][0], order[1][3]]],
      ['1', 1, [order[0][0], order[1][0]]],
    ];
    for (const [key, question, picks] of steps) {
      await page.keyboard.press(key);
      assert.deepEqual([await focusedQuestion(), await checked()], [question, picks], `after ${key}`);
    }
    // A focused choice: Space picks it; an arrow moves to the next question instead of
    // changing the pick.
    await page.focus('#qeta-quiz .question-container:nth-child(1) .qeta-choice:not(:has(input:checked))');
    await page.keyboard.press(' ');
    const afterSpace = await checked();
    assert.notEqual(afterSpace[0], order[0][0]);
    await page.keyboard.press('ArrowDown');
    assert.deepEqual([await focusedQuestion(), await checked()], [1, afterSpace]);
    await page.focus('#qeta-quiz .question-container:nth-child(1)');
    await page.keyboard.press('A');
    assert.deepEqual(await checked(), [order[0][0], order[1][0]]);

    await page.focus('#submit');
    await page.keyboard.press('Enter');
    await settle(app, 1500);
    const popup = await resultsPopup(page);
    assert.equal(popup.open, true);
    const [attempt] = await storeValue(page, 'uscore_status_5');
    const expected = ['b13', 'b14'].map((id, i) => [id, [order[0][0], order[1][0]][i]]);
    assert.deepEqual(attempt.report.qns, expected.map(([id]) => id));
    assert.deepEqual(attempt.report.correct, expected.filter(([, pick]) => pick === 'a').map(([id]) => id));
  } finally {
    await app.close();
  }
});
