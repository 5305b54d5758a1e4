// Evaluation pages under load: the evaluation page of the largest subject, a 50-question mock
// laid out, and the results and statistics pages over 5,000 stored attempts. Medians of 5
// visits, written as a table to bench/results/evaluation.md.
//
// Needs the full-scale content and the bundle tools of a build folder:
//   cmake --build build/<dir> --target content_db_fullscale qeta-bundle qeta-bundle-pack -j2
//   QETA_BUILD_DIR=build/<dir> node bench/evaluation/run.mjs [--runs 5] [--db path/to/db.js]
// The front end is staged with that content, packed into a bundle and served by the bundle tool;
// Chromium (Debian's) drives it at the window's size, with the real clock.
import { mkdirSync, writeFileSync, existsSync, mkdtempSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { parseArgs } from 'node:util';
import { chromium } from 'playwright-core';

import { ROOT, BUILD_DIR, stageWith, startServer } from '../../tests/browser/harness.js';

const { values: opts } = parseArgs({
  options: {
    runs: { type: 'string', default: '5' },
    db: { type: 'string', default: join(BUILD_DIR, 'gen-fullscale/assets/js/db.js') },
    attempts: { type: 'string', default: '5000' },
  },
});
const runs = Number(opts.runs);
const attemptCount = Number(opts.attempts);
if (!existsSync(opts.db)) {
  process.stderr.write(`no content database at ${opts.db}: build the target content_db_fullscale first\n`);
  process.exit(2);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/**
 * Milliseconds, measured in the page, from running `action` (a function body) to `condition`
 * (a function body) holding. The condition is checked at every change of the document and at
 * every frame (it may turn on a script property that no mutation reports) rather than by a
 * timer, which the browser may throttle.
 */
function timed(page, action, condition, arg = null) {
  return page.evaluate(({ action: act, condition: cond, arg: value }) => new Promise((resolve, reject) => {
    const done = new Function('arg', cond);
    const t0 = performance.now();
    let finished = false;
    const check = () => {
      if (finished || !done(value)) return;
      finished = true;
      observer.disconnect();
      clearTimeout(limit);
      resolve(performance.now() - t0);
    };
    const observer = new MutationObserver(check);
    const onFrame = () => {
      check();
      if (!finished) requestAnimationFrame(onFrame);
    };
    const limit = setTimeout(() => {
      finished = true;
      observer.disconnect();
      reject(new Error(`timed out: ${cond}`));
    }, 300000);
    observer.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
    new Function('arg', act)(value);
    requestAnimationFrame(onFrame);
  }), { action, condition, arg });
}

/** Back to the home page, everything settled. */
async function home(page) {
  // A navigation asked for while a page transition is still running is ignored: ask again.
  const goHome = () => page.evaluate(() => {
    app.popup.close();
    app.dialog.close();
    mainView.router.navigate('/index/', { reloadAll: true, animate: false });
  });
  const state = () => page.evaluate(() => ({
    busy: !!document.querySelector('.preloader-modal'),
    dialog: !!document.querySelector('.dialog.modal-in'),
    page: (document.querySelector('.page-current') || { dataset: {} }).dataset.name,
    // A page still sliding in would take the screen after we left: home means the only page.
    pages: document.querySelectorAll('.view-main .page').length,
  }));
  for (let waited = 0; ; waited += 100) {
    const now = await state();
    if (!now.busy && !now.dialog && now.page === 'index-page' && now.pages === 1) return;
    if ((now.page !== 'index-page' || now.pages !== 1) && waited % 1000 === 0) await goHome();
    if (waited > 120000) throw new Error(`home page not reached: ${JSON.stringify(now)}`);
    await page.waitForTimeout(100);
  }
}

/** A score list of `count` attempts spread over the learner's subjects. */
function seedAttempts(page, count) {
  return page.evaluate(async (n) => {
    const record = await getItem('userData');
    const subjects = Object.keys(record.assets_temp.mcqs);
    const list = Array.from({ length: n }, (_, i) => {
      const subject = subjects[i % subjects.length];
      const qns = record.assets_temp.mcqs[subject].slice(0, 10).map((q) => q.question_id);
      return {
        _numerical_order: i + 1, _date: 1700000000000 + i * 60000, subject, topic: `Topic ${i % 37}`,
        report: { class: record.user.class, correct: qns.slice(0, 6), wrong: qns.slice(6).map((id) => ({ qn_id: id, u_ans: 'b' })),
          percentage: ((i * 7) % 101).toFixed(2), date: new Date(1700000000000 + i * 60000), time: '0 : 4 : 12', _numerical_order: i + 1, qns },
      };
    });
    await setItem(`uscore_status_${record._key}`, list);
    return subjects.length;
  }, count);
}

const stage = stageWith({ db: opts.db });
const server = await startServer({ stage });
const profileDir = mkdtempSync(join(tmpdir(), 'qeta-bench-eval-'));
const context = await chromium.launchPersistentContext(profileDir, {
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--no-first-run', '--autoplay-policy=no-user-gesture-required'],
  locale: 'en-US',
  viewport: { width: 400, height: 700 },
});
const results = { evaluation: [], mock: [], results: [], statistics: [] };
let facts;
try {
  const page = context.pages()[0] || (await context.newPage());
  await page.goto(`${server.url}index.html`, { timeout: 300000 });
  await page.waitForFunction(() => globalThis.qetaStartup !== undefined, null, { timeout: 300000 });
  await page.evaluate(() => globalThis.qetaStartup);
  facts = await page.evaluate(async () => {
    const record = await getItem('userData');
    const mcqs = record.assets_temp.mcqs;
    const [subject, questions] = Object.entries(mcqs).sort((a, b) => b[1].length - a[1].length)[0];
    return { subject, questions: questions.length, max: record.user.max, key: record._key };
  });
  const subjectCount = await seedAttempts(page, attemptCount);
  await home(page);

  for (let i = 0; i < runs; i += 1) {
    results.evaluation.push(await timed(page,
      'mainView.router.navigate(`/evaluation/${arg}/`);',
      "return document.querySelector('#popup-qeta.modal-in #mcq-topic-list li') !== null;", facts.subject));
    results.mock.push(await timed(page,
      "document.querySelector('#popup-qeta .mock-exams').click();",
      "return document.getElementById('submit').style.display !== 'none' && document.querySelectorAll('#qeta-quiz .question-container').length > 0;"));
    const laidOut = await page.evaluate(() => document.querySelectorAll('#qeta-quiz .question-container').length);
    const expected = Math.min(Number(facts.max) || facts.questions, facts.questions);
    if (laidOut !== expected) throw new Error(`the mock laid out ${laidOut} questions, not ${expected}`);
    facts.mockSize = laidOut;
    await home(page);

    results.results.push(await timed(page,
      "mainView.router.navigate('/results/');",
      'return document.querySelectorAll(\'.page[data-name="results-page"] #userMarkTable tbody tr\').length === arg;', attemptCount));
    await home(page);

    results.statistics.push(await timed(page,
      "mainView.router.navigate('/statistics/');",
      `const root = document.querySelector('.page[data-name="statistics-page"]');
       return !!root && !!root.querySelector('.dataTables_info') && !!root.querySelector('#chart').qetaChart;`));
    await home(page);
    process.stderr.write(`run ${i + 1}/${runs} done\n`);
  }
  facts.subjects = subjectCount;
} finally {
  await context.close();
  await server.close();
  rmSync(profileDir, { recursive: true, force: true });
}

const ms = (list) => `${Math.round(median(list))} ms`;
const spread = (list) => `${Math.round(Math.min(...list))}-${Math.round(Math.max(...list))} ms`;
const table = [
  `Evaluation pages with the full-scale content: largest subject ${facts.subject} (${facts.questions} questions),`,
  `${attemptCount} stored attempts over ${facts.subjects} subjects; Chromium at 400 x 700, bundle served by qeta-bundle;`,
  `medians of ${runs} visits in one browser; ${new Date().toISOString().slice(0, 10)}.`,
  '',
  '| measure | median | range |',
  '|---|---|---|',
  `| evaluation page: route to chooser open with its topic list | ${ms(results.evaluation)} | ${spread(results.evaluation)} |`,
  `| whole-subject mock: entry tap to ${facts.mockSize} questions laid out and Mark Now shown | ${ms(results.mock)} | ${spread(results.mock)} |`,
  `| results page: route to ${attemptCount} marksheet rows | ${ms(results.results)} | ${spread(results.results)} |`,
  `| statistics page: route to marksheet paged and chart drawn | ${ms(results.statistics)} | ${spread(results.statistics)} |`,
  '',
];
mkdirSync(join(ROOT, 'bench/results'), { recursive: true });
writeFileSync(join(ROOT, 'bench/results/evaluation.md'), table.join('\n'));
process.stdout.write(table.join('\n'));
