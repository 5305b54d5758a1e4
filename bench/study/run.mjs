// Notes pages under full-scale content: the subjects with notes, the cards of the subject with the
// longest note, and that note (150,000 characters with inline pictures) in full. Medians of 5
// visits, written as a table to bench/results/study.md.
//
// The front end is staged with the full-scale database and packed; the real program (default)
// serves that bundle through its --bundle switch, or Chromium (--engine chromium) reads it from
// the bundle tool. Needs the program, the bundle tools and the full-scale database of a build:
//   cmake --build build/<dir> -j2 && cmake --build build/<dir> --target content_db_fullscale -j2
//   QETA_BUILD_DIR=build/<dir> xvfb-run -a node bench/study/run.mjs [--runs 5] [--engine chromium] [--db FILE]
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync, existsSync, mkdtempSync, rmSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { tmpdir, loadavg, cpus } from 'node:os';
import { parseArgs } from 'node:util';
import { setTimeout as sleep } from 'node:timers/promises';

const root = resolve(import.meta.dirname, '../..');
const { values: opts } = parseArgs({
  options: {
    runs: { type: 'string', default: '5' },
    engine: { type: 'string', default: 'program' },
    db: { type: 'string' },
  },
});
const runs = Number(opts.runs);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/**
 * The page-side timer: milliseconds from running `action` to `condition` holding and the
 * result being laid out (two animation frames later). The condition is checked at every change
 * of the document rather than by a timer, which the engine may throttle.
 */
const TIMED = `
  const [action, condition, arg] = arguments;
  return new Promise((resolve, reject) => {
    const done = new Function('arg', condition);
    const t0 = performance.now();
    const finish = () => requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now() - t0)));
    const observer = new MutationObserver(() => {
      if (!done(arg)) return;
      observer.disconnect();
      clearTimeout(limit);
      finish();
    });
    const limit = setTimeout(() => { observer.disconnect(); reject(new Error('timed out: ' + condition)); }, 120000);
    observer.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
    new Function('arg', action)(arg);
  });`;

/** What the visits wait for: the subject list, the subject's cards, the note's cards. */
const FACTS = `
  return getItem('userData').then((record) => {
    const notes = record.assets_temp.notes;
    let longest = null;
    for (const [subject, list] of Object.entries(notes)) {
      for (const note of list) {
        if (!longest || note.text.length > longest.chars) {
          longest = { subject, id: note.id, chars: note.text.length, pictures: (note.text.match(/<img /g) || []).length };
        }
      }
    }
    const copies = notes[longest.subject].filter((n) => String(n.id) === String(longest.id)).length;
    return { subjects: Object.keys(notes).length, cards: notes[longest.subject].length, copies, ...longest,
      recordChars: JSON.stringify(record).length };
  });`;

/** Back to the home page with nothing open and the busy overlay gone. */
const GO_HOME = `
  app.popup.close(); app.dialog.close(); app.sheet.close();
  mainView.router.navigate('/index/', { reloadAll: true, animate: false });`;
const HOME_STATE = `
  return { busy: !!document.querySelector('.preloader-modal'), dialog: !!document.querySelector('.dialog.modal-in'),
    page: (document.querySelector('.view-main .page-current') || { dataset: {} }).dataset.name };`;

/** Drives either engine through two calls: run a script body with arguments, and stop. */
async function openEngine() {
  const { BUILD_DIR, stageWith, startServer } = await import('../../tests/browser/harness.js');
  const db = opts.db || join(BUILD_DIR, 'gen-fullscale/assets/js/db.js');
  if (!existsSync(db)) throw new Error(`no content database at ${db}: build the target content_db_fullscale first`);
  const stage = stageWith({ db });
  if (opts.engine === 'program') {
    const { App, makeDataDir, removeDataDir, executable, bundlePacker } = await import('../../tests/program/harness.js');
    if (!existsSync(executable)) throw new Error(`no program at ${executable}: build the program first`);
    const dataDir = makeDataDir();
    const blob = join(dataDir, 'bundle.bin');
    execFileSync(bundlePacker, [stage, blob], { stdio: ['ignore', 'ignore', 'inherit'] });
    const app = await App.launch({ dataDir, args: ['--bundle', blob] });
    for (const end = Date.now() + 300000; !(await app.run('return window.qetaHomeReady || null').catch(() => null));) {
      if (Date.now() > end) throw new Error('the home page never became ready');
      await sleep(50);
    }
    return {
      where: 'the real program (WebKitGTK, WebKitWebDriver under Xvfb)',
      run: (body, ...args) => app.run(body, ...args),
      close: async () => {
        await app.quit();
        removeDataDir(dataDir);
      },
    };
  }
  const { chromium } = await import('playwright-core');
  const server = await startServer({ stage });
  const profileDir = mkdtempSync(join(tmpdir(), 'qeta-bench-study-'));
  const context = await chromium.launchPersistentContext(profileDir, {
    executablePath: '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--no-first-run'],
    locale: 'en-US',
    viewport: { width: 400, height: 700 },
  });
  const page = context.pages()[0] || (await context.newPage());
  await page.goto(`${server.url}index.html`);
  await page.waitForFunction(() => globalThis.qetaHomeReady, null, { timeout: 300000 });
  return {
    where: 'Chromium (Debian) over the bundle tool',
    // Same calling convention as WebDriver's execute: the body sees its arguments as `arguments`.
    run: (body, ...args) => page.evaluate(([b, a]) => new Function(b)(...a), [body, args]),
    close: async () => {
      await context.close();
      await server.close();
      rmSync(profileDir, { recursive: true, force: true });
    },
  };
}

async function home(engine) {
  for (let waited = 0; ; waited += 100) {
    const now = await engine.run(HOME_STATE);
    if (!now.busy && !now.dialog && now.page === 'index-page') return;
    if (now.page !== 'index-page' && waited % 2000 === 0) await engine.run(GO_HOME);
    if (waited > 120000) throw new Error(`home page not reached: ${JSON.stringify(now)}`);
    await sleep(100);
  }
}

const engine = await openEngine();
/** The design not taken: each card's picture read through the store, one card at a time. */
const PICTURES_THROUGH_STORE = `
  const [subject] = arguments;
  return getItem('userData').then(async (record) => {
    const t0 = performance.now();
    for (const note of record.assets_temp.notes[subject]) await get_img(note.img);
    return performance.now() - t0;
  });`;

/** What every page starts with: one read of the whole learner record. */
const RECORD_READ = `
  const t0 = performance.now();
  return getItem('userData').then(() => performance.now() - t0);`;

const results = { subjects: [], cards: [], note: [], throughStore: [], recordRead: [] };
const load = [];
let facts;
try {
  facts = await engine.run(FACTS);
  await home(engine);
  for (let i = 0; i < runs; i += 1) {
    results.subjects.push(await engine.run(TIMED, "mainView.router.navigate('/main-notes/');",
      "return document.querySelectorAll('.page[data-name=\"main-notes-page\"] #notes-subject-list li').length === arg;", facts.subjects));
    await home(engine);
    results.cards.push(await engine.run(TIMED, 'mainView.router.navigate(`/notes/${arg.subject}/`);',
      "return document.querySelectorAll('.page[data-name=\"notes-page\"] #topic-list .card').length === arg.cards;", facts));
    await home(engine);
    results.note.push(await engine.run(TIMED, 'mainView.router.navigate(`/detailed-notes/${arg.subject}/${arg.id}/`);',
      "return document.querySelectorAll('.page[data-name=\"detailed-notes-page\"] #notes-in-detail .qeta-note-text').length === arg.copies;", facts));
    await home(engine);
    results.throughStore.push(await engine.run(PICTURES_THROUGH_STORE, facts.subject));
    results.recordRead.push(await engine.run(RECORD_READ));
    load.push(loadavg()[0]);
    process.stderr.write(`run ${i + 1}/${runs} done\n`);
  }
} finally {
  await engine.close();
}

const row = (what, values) => `| ${what} | ${Math.round(median(values))} | ${values.map((v) => Math.round(v)).join(', ')} |`;
const table = [
  '# Notes pages with full-scale content',
  '',
  `Measured in ${engine.where}, ${new Date().toISOString().slice(0, 10)}; medians of ${runs} visits in one process,`,
  'each from the home page: from asking the router for the page to its content laid out (two frames after',
  'the last card or the note is in the document). The busy overlay stays up on a fixed timer and is not counted.',
  `Machine load (1-minute average) during the runs: ${load.map((l) => l.toFixed(1)).join(', ')} on ${cpus().length} cores.`,
  `Learner record ${(facts.recordChars / 1e6).toFixed(1)} M characters; longest note: ${facts.subject} #${facts.id},`,
  `${facts.chars.toLocaleString('en')} characters with ${facts.pictures} inline pictures, shown ${facts.copies} time(s).`,
  '',
  '| page | median ms | visits (ms) |',
  '|---|---|---|',
  row(`subjects with notes (${facts.subjects} subjects)`, results.subjects),
  row(`${facts.subject} notes as cards (${facts.cards} cards)`, results.cards),
  row(`the longest note in full`, results.note),
  row('of which every page\'s one read of the learner record (`getItem`)', results.recordRead),
  '',
  'For comparison, the design not taken: resolving the same cards\' pictures one at a time with `get_img`,',
  'which reads the whole learner record from the store for each picture (the pages use the record they',
  'have already read instead):',
  '',
  '| step | median ms | visits (ms) |',
  '|---|---|---|',
  row(`${facts.cards} pictures through the store`, results.throughStore),
  '',
].join('\n');
mkdirSync(join(root, 'bench/results'), { recursive: true });
writeFileSync(join(root, 'bench/results/study.md'), table);
process.stdout.write(table);
