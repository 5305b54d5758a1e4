// Every page, in English and in French, checked with axe-core: no serious or critical violation,
// including the evaluation chooser, a running quiz and the results popup.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { ROOT, newProfile } from './harness.js';
import { leavePage } from './steps.js';
import {
  startEvaluationServer, startLearner, chooseEntry, tap, settle, waitUntilReady,
} from './fixtures/evaluation/steps.mjs';

const AXE = readFileSync(join(ROOT, 'node_modules/axe-core/axe.min.js'), 'utf8');

let server;
before(async () => { server = await startEvaluationServer(); });
after(() => server.close());

/** Pages reached through the router, each checked once it has opened. */
const ROUTES = [
  '/partners/', '/main-notes/', '/main-structurals/', '/main-essays/', '/videos/', '/main-evaluation/',
  '/top-scores/', '/statistics/', '/results/', '/settings/', '/career/', '/teachers/', '/subjects/', '/tips/',
  '/faqs/', '/dictionary/', '/qeta-games/', '/notes/Biology/', '/detailed-notes/Biology/1/', '/video/Biology/',
  '/structurals/Biology/', '/essays/Biology/',
];

const SCORES = [1, 2].map((n) => ({
  _numerical_order: n, _date: new Date(2026, 11, 10 + n, 10).getTime(), subject: n === 1 ? 'Biology' : 'Chemistry', topic: 'Topic',
  report: { class: '5', correct: ['b1'], wrong: [{ qn_id: 'b2', u_ans: 'b' }], percentage: '50.00', time: '0 : 1 : 0', qns: ['b1', 'b2'] },
}));

/**
 * The serious and critical violations on screen, as "rule: element" lines. axe's own timers run
 * on the page's clock, which the tests hold: it is let run until axe answers.
 */
async function violations(app) {
  await app.page.evaluate(AXE);
  // QETA_AXE_DETAIL=1 adds axe's explanation of each failure.
  const run = app.page.evaluate((detail) => globalThis.axe.run(document, { iframes: false, resultTypes: ['violations'] })
    .then((result) => result.violations
      .filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .flatMap((v) => v.nodes.map((node) => `${v.id}: ${node.target.join(' ')}${detail ? ` (${node.failureSummary})` : ''}`))),
  Boolean(process.env.QETA_AXE_DETAIL));
  let answered = false;
  run.then(() => { answered = true; }, () => { answered = true; });
  for (let waited = 0; !answered; waited += 50) {
    if (waited > 120000) throw new Error('axe-core gave no answer within 120 s of the page clock');
    await app.advance(50);
    await app.page.waitForTimeout(10);
  }
  return run;
}

/** Closes the open dialog and those queued behind it. */
async function closeDialogs(app) {
  for (let n = 0; await app.page.evaluate(() => !!document.querySelector('.dialog.modal-in')); n += 1) {
    if (n === 10) throw new Error('dialogs kept opening: ten closed and another on screen');
    await app.page.evaluate(() => globalThis.app.dialog.close());
    await settle(app, 500);
  }
}

async function checkEveryPage(locale) {
  const app = await startLearner(server, { profile: newProfile({ locale }) });
  const { page } = app;
  const found = {};
  const check = async (where) => {
    const lines = await violations(app);
    if (lines.length) found[where] = lines;
  };
  try {
    await page.evaluate((list) => setItem('uscore_status_5', list), SCORES);
    await check('/index/');
    for (const route of [...ROUTES, '/evaluation/Biology/']) {
      // A page's own dialogs (an offline notice, no content) are checked with it, then closed.
      await closeDialogs(app);
      await waitUntilReady(app);
      await leavePage(app, () => page.evaluate((r) => globalThis.mainView.router.navigate(r), route));
      await settle(app, 1500);
      await check(route);
    }
    await page.waitForSelector('#popup-qeta.modal-in');
    await chooseEntry(app, '.subj-topics[data-subject="Cells: Structure"]');
    await check('quiz');
    await tap(app, '#submit', 1500);
    await check('results popup');
    assert.deepEqual(found, {});
    assert.equal(await page.evaluate(() => document.documentElement.lang), locale.slice(0, 2));
  } finally {
    await app.close();
  }
}

test('every page in English has no serious or critical accessibility violation', () => checkEveryPage('en-US'));

test('every page in French has no serious or critical accessibility violation', () => checkEveryPage('fr-FR'));
