// Page openings in the real program, measured in the page: from the tap on a link (a click on the
// very element a learner taps) to the page's content in the document, laid out, and the next
// animation frame reached; then, once the page has slid in, from its arrival (page:afterin) to
// the next frame after a layout (the work a page does when the slide ends); and the way back
// (the page's back link to the page before it in place, slide included). The learner's state is
// seeded first: 5,000 attempts over the class's subjects and a roster of 1,000 students.
import { NO_OVERLAY_EXPR } from '../../tests/program/harness.js';

export const ATTEMPTS = 5000;
export const STUDENTS = 1000;

/** What each measure is, in table order: [key, label]. */
export const PAGE_MEASURES = [
  ['floor', 'a plain page (learning tips): tap to rendered'],
  ['floorBack', 'a plain page: back to home: tap to home showing'],
  ['floorBackSlide', 'a plain page: the same, slide included'],
  ['notesList', 'notes: tap to the subjects with notes rendered'],
  ['noteCards', 'notes: tap to a subject\'s note cards rendered (the longest note\'s subject)'],
  ['longestNote', 'notes: tap to the longest note rendered'],
  ['notesBack', 'notes: back from the note, the cards and the list, each: tap to the page before showing'],
  ['notesBackSlide', 'notes: the same, slide included'],
  ['evaluation', 'evaluation: tap on the largest subject to its chooser with topics rendered'],
  ['mock', 'mock exam: tap to the questions laid out with Mark Now'],
  ['evaluationBack', 'evaluation: back from the quiz and the subject list, each: tap to the page before showing'],
  ['evaluationBackSlide', 'evaluation: the same, slide included'],
  ['results', `results (${ATTEMPTS} attempts): tap to the marksheet rendered`],
  ['resultsArrival', 'results: slide end to the next frame laid out'],
  ['resultsBack', 'results: back to home: tap to home showing'],
  ['resultsBackSlide', 'results: the same, slide included'],
  ['statistics', `statistics (${ATTEMPTS} attempts): tap to chart and marksheet rendered`],
  ['statisticsArrival', 'statistics: slide end to the next frame laid out'],
  ['statisticsBack', 'statistics: back to home: tap to home showing'],
  ['statisticsBackSlide', 'statistics: the same, slide included'],
  ['topScores', `top scores (${STUDENTS} students): tap to the list's first rows rendered`],
  ['topScoresBack', 'top scores: back to home: tap to home showing'],
  ['topScoresBackSlide', 'top scores: the same, slide included'],
];

// Installed once in the page. `open` taps, waits for `cond` (checked at every change of the
// document and every frame, never by a timer the page may throttle), forces layout, waits one
// frame and yields the milliseconds from the tap; meanwhile it notes when the page next arrives.
const HELPERS = `
if (!window.__qetaBench) {
  const arrivals = [];
  app.on('pageAfterIn', () => arrivals.push(performance.now()));
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve(performance.now())));
  const link = (href) => [...document.querySelectorAll('.page-current a, .popup.modal-in a')]
    .find((a) => a.getAttribute('href') === href);
  const until = (cond, arg, what) => new Promise((resolve, reject) => {
    const done = new Function('arg', cond);
    let finished = false;
    const check = () => {
      if (finished) return;
      let ok = false;
      try { ok = done(arg); } catch { ok = false; }
      if (!ok) return;
      finished = true;
      observer.disconnect();
      clearTimeout(limit);
      resolve();
    };
    const observer = new MutationObserver(check);
    observer.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
    const onFrame = () => { check(); if (!finished) requestAnimationFrame(onFrame); };
    const limit = setTimeout(() => {
      finished = true;
      observer.disconnect();
      reject(new Error('timed out waiting for ' + what));
    }, 120000);
    requestAnimationFrame(onFrame);
    check();
  });
  window.__qetaBench = {
    /** Taps the element (a selector, or a link's href), waits for cond; ms to the next frame. */
    async open(tap, cond, arg, what) {
      const el = tap.startsWith('/') ? link(tap) : document.querySelector(tap);
      if (!el) throw new Error('nothing to tap: ' + tap);
      const arrived = arrivals.length;
      const t0 = performance.now();
      el.click();
      await until(cond, arg, what);
      void document.documentElement.offsetHeight;
      const t1 = await frame();
      window.__qetaBench.arrivedAfter = arrived;
      return t1 - t0;
    },
    /** After open: waits for the page's arrival; ms from it to the next frame laid out. */
    async arrival(what) {
      await until('return arg.length > ' + window.__qetaBench.arrivedAfter, arrivals, what);
      const at = arrivals[window.__qetaBench.arrivedAfter];
      void document.documentElement.offsetHeight;
      return (await frame()) - at;
    },
    /**
     * Taps the current page's back link; yields [ms until the page named shows (the first frame
     * of the slide back, or the page in place), ms until it is in place with the slide ended].
     */
    async back(name) {
      const showing = "const v = document.querySelector('.view-main');" +
        "const p = [...v.querySelectorAll('.page')].find((el) => el.dataset.name === arg);" +
        "return !!p && (/router-transition-backward/.test(v.className) || p.classList.contains('page-current'));";
      const inPlace = "const c = document.querySelector('.view-main .page-current');" +
        "return !!c && c.dataset.name === arg && !document.querySelector('.view-main.router-transition, .view-main .router-transition')" +
        " && !/router-transition/.test(document.querySelector('.view-main').className);";
      const t0 = performance.now();
      const shown = await window.__qetaBench.open('.view-main .page-current .navbar .back', showing, name, 'the page ' + name + ' showing');
      await until(inPlace, name, 'the page ' + name + ' back in place');
      void document.documentElement.offsetHeight;
      return [shown, (await frame()) - t0];
    },
  };
}
return true;`;

/** Waits until nothing covers the page and no page slides: a tap then reaches the framework. */
async function still(app, what) {
  await app.waitFor(`return ${NO_OVERLAY_EXPR} && !/router-transition/.test(document.querySelector('.view-main').className)
    && mainView.router.allowPageChange !== false`, { timeout: 60000, what: `the page to be still (${what})` });
}

const pageOf = (name) => `document.querySelector('.view-main .page[data-name="${name}"]')`;

/**
 * Seeds the learner's attempts and roster, then opens every page once; yields milliseconds by
 * measure key (a measure that failed is left out, and the error is written to stderr).
 * @param {import('../../tests/program/harness.js').App} app at the home page, the store idle
 */
export async function pageOpenings(app, only = null) {
  // A page of thousands of rows may keep a script waiting for minutes under load.
  await app.command('POST', '/timeouts', { script: 280000 });
  const facts = await app.run(`
    const record = await getItem('userData');
    const content = record.assets_temp;
    const subjects = Object.keys(content.mcqs);
    const list = Array.from({ length: ${ATTEMPTS} }, (_, i) => {
      const subject = subjects[i % subjects.length];
      const qns = content.mcqs[subject].slice(0, 10).map((q) => q.question_id);
      return {
        _numerical_order: i + 1, _date: 1700000000000 + i * 60000, subject, topic: 'Topic ' + (i % 37),
        report: { class: record.user.class, correct: qns.slice(0, 6), wrong: qns.slice(6).map((id) => ({ qn_id: id, u_ans: 'b' })),
          percentage: ((i * 7) % 101).toFixed(2), date: new Date(1700000000000 + i * 60000), time: '0 : 4 : 12',
          _numerical_order: i + 1, qns },
      };
    });
    const roster = Array.from({ length: ${STUDENTS} }, (_, i) => ({ id: i + 1, name: 'Student ' + (i + 1), class: record.user.class }));
    await setItem('uscore_status_' + record._key, list);
    await setItem('psuedo_users', roster);
    await qetaStoreIdle();
    let longest = null;
    for (const [subject, notes] of Object.entries(content.notes || {})) {
      for (const note of Array.isArray(notes) ? notes : []) {
        const size = String(note.text ?? '').length;
        if (!longest || size > longest.size) longest = { subject, id: String(note.id), size };
      }
    }
    const [largest, questions] = Object.entries(content.mcqs).sort((a, b) => b[1].length - a[1].length)[0];
    return {
      longest, largest, questions: questions.length, max: record.user.max, tips: record.assets_perm.tips.length,
      noteSubjects: Object.keys(content.notes || {}).length,
      cards: content.notes[longest.subject].filter(Boolean).length,
    };`);
  await app.run(HELPERS);
  const mockSize = Math.min(Number(facts.max) || facts.questions, facts.questions);
  /** @type {Record<string, number>} */
  const ms = {};
  const open = (tap, cond, arg, what) => app.run('return __qetaBench.open(...arguments)', tap, cond, arg, what);
  const arrival = (what) => app.run('return __qetaBench.arrival(arguments[0])', what);
  const back = (name) => app.run('return __qetaBench.back(arguments[0])', name);
  /** Goes back through the pages named; yields the longest of each of back's two figures. */
  const backs = async (names) => {
    const both = [];
    for (const name of names) {
      await still(app, `back to ${name}`);
      both.push(await back(name));
    }
    return [Math.max(...both.map((b) => b[0])), Math.max(...both.map((b) => b[1]))];
  };
  const steps = [
    // What every page opening costs: a page of a few items.
    ['floor', async () => {
      await still(app, 'home');
      ms.floor = await open('/tips/',
        `const p = ${pageOf('tips-page')}; return !!p && p.querySelectorAll('#tips-placeholder li').length === arg;`,
        facts.tips, `${facts.tips} tips`);
      await arrival('the tips to arrive');
      await still(app, 'tips');
      [ms.floorBack, ms.floorBackSlide] = await backs(['index-page']);
    }],
    ['notes', async () => {
      await still(app, 'home');
      ms.notesList = await open('/main-notes/',
        `const p = ${pageOf('main-notes-page')}; return !!p && p.querySelectorAll('#notes-subject-list li').length === arg;`,
        facts.noteSubjects, 'the subjects with notes');
      await arrival('the notes list to arrive');
      await still(app, 'notes list');
      const { subject, id } = facts.longest;
      ms.noteCards = await open(`/notes/${subject}/`,
        `const p = ${pageOf('notes-page')}; return !!p && p.querySelectorAll('#topic-list .card').length === arg;`,
        facts.cards, `the ${subject} note cards`);
      await arrival('the note cards to arrive');
      await still(app, 'note cards');
      ms.longestNote = await open(`/detailed-notes/${subject}/${id}/`,
        `const p = ${pageOf('detailed-notes-page')}; return !!p && !!p.querySelector('#notes-in-detail .card .qeta-note-text');`,
        null, 'the longest note');
      await arrival('the longest note to arrive');
      [ms.notesBack, ms.notesBackSlide] = await backs(['notes-page', 'main-notes-page', 'index-page']);
    }],
    ['evaluation', async () => {
      await still(app, 'home');
      await open('/main-evaluation/', `return !!${pageOf('main-evaluation-page')}?.querySelector('a[href^="/evaluation/"]');`, null, 'the subject list');
      await arrival('the subject list to arrive');
      await still(app, 'subject list');
      ms.evaluation = await open(`/evaluation/${facts.largest}/`,
        "return !!document.querySelector('#popup-qeta.modal-in #mcq-topic-list li');", null, 'the chooser with its topics');
      await app.waitFor("return !!document.querySelector('#popup-qeta.modal-in') && !document.querySelector('.popup.modal-in.modal-in-out, .popup-backdrop.not-animated')",
        { timeout: 30000, what: 'the chooser to be open' });
      await app.waitFor(`return ${NO_OVERLAY_EXPR}`, { timeout: 30000, what: 'the chooser overlay to go' });
      ms.mock = await open('#popup-qeta .mock-exams',
        `return document.getElementById('submit').style.display !== 'none' && document.querySelectorAll('#qeta-quiz .question-container').length === arg;`,
        mockSize, `${mockSize} questions laid out`);
      [ms.evaluationBack, ms.evaluationBackSlide] = await backs(['main-evaluation-page', 'index-page']);
    }],
    ['results', async () => {
      await still(app, 'home');
      ms.results = await open('/results/',
        // A long marksheet may draw only the rows on and near the screen (the rest stand behind spacers).
        `const p = ${pageOf('results-page')}; return !!p && p.querySelectorAll('#userMarkTable tbody tr:not(.qeta-marksheet-spacer)').length >= arg;`,
        20, 'the marksheet\'s first rows');
      ms.resultsArrival = await arrival('the results page to arrive');
      await still(app, 'results');
      [ms.resultsBack, ms.resultsBackSlide] = await backs(['index-page']);
    }],
    ['statistics', async () => {
      await still(app, 'home');
      ms.statistics = await open('/statistics/',
        `const p = ${pageOf('statistics-page')}; return !!p && !!p.querySelector('.dataTables_info') && !!p.querySelector('#chart').qetaChart;`,
        null, 'the chart and the paged marksheet');
      ms.statisticsArrival = await arrival('the statistics page to arrive');
      // The page says what it found in a dialog only when there are no attempts.
      await still(app, 'statistics');
      [ms.statisticsBack, ms.statisticsBackSlide] = await backs(['index-page']);
    }],
    ['top scores', async () => {
      await still(app, 'home');
      ms.topScores = await open('/top-scores/',
        // A long roster is drawn a stretch at a time: the first students, from the first on.
        `const p = ${pageOf('top-scores-page')}; const drawn = p ? p.querySelectorAll('.top-scores li:not(.qeta-list-spacer)') : [];
        return drawn.length >= arg && drawn[0].querySelector('.item-title').firstChild.textContent === 'Student 1';`,
        20, 'the first students listed');
      await arrival('the top scores to arrive');
      await still(app, 'top scores');
      [ms.topScoresBack, ms.topScoresBackSlide] = await backs(['index-page']);
    }],
  ];
  for (const [name, step] of steps) {
    if (only && !only.includes(name)) continue;
    try {
      await step();
    } catch (err) {
      process.stderr.write(`page openings, ${name}: ${err.message}\n`);
      // Back to a single home page before the next step.
      await app.run("app.popup.close(); app.dialog.close(); mainView.router.navigate('/index/', { reloadAll: true, animate: false }); return true;")
        .catch(() => {});
      await app.waitFor(`return ${pageOf('index-page')} && document.querySelectorAll('.view-main .page').length === 1`,
        { timeout: 60000, what: 'a single home page after a failed step' }).catch(() => {});
    }
  }
  return { ms, facts: { ...facts, mockSize } };
}
