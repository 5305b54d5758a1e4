// A learner reads notes: the subjects, a subject's cards, a note in full read aloud, then on to
// the quiz or back.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, stageWith } from './harness.js';
import { settle, goBack, openDialogs, leavePage } from './steps.js';
import { PICTURES } from './fixtures/study/records.mjs';
import { startStudying, openRoute, tap, currentPageName, textsOf, listenToSpeech, heard } from './study-steps.js';

const picture = (name) => PICTURES.find((p) => p.name === name).file;

let server;
before(async () => { server = await startServer({ stage: stageWith() }); });
after(() => server.close());

/** The cards of the notes list: [topic, picture source or banner text, footer label, link]. */
function noteCards(page) {
  return page.evaluate(() => [...document.querySelectorAll('.page-current #topic-list .card')].map((card) => {
    const img = card.querySelector('.card-content img');
    return [
      card.querySelector('.qeta-card-title h3').textContent,
      img ? img.getAttribute('src') : `banner:${card.querySelector('.notes-non-img').textContent}`,
      card.querySelector('.card-footer a').textContent,
      card.querySelector('.card-footer a').getAttribute('href'),
    ];
  }));
}

test('the subjects with notes lead to their cards, a subject listed twice shows every card twice', async () => {
  const app = await startStudying(server);
  try {
    const { page } = app;
    await tap(app, '.home-notes', { leaves: true, wait: 1200 });
    assert.equal(await currentPageName(page), 'main-notes-page');
    assert.deepEqual(await textsOf(page, '.module-name'), ['MY NOTES']);
    assert.deepEqual(await textsOf(page, '#notes-subject-list li .el-box'), ['Bio', 'Che', 'Fra']);
    assert.deepEqual(await textsOf(page, '#notes-subject-list li a.button'), ['Biology', 'Chemistry', 'Français']);

    await tap(app, '#notes-subject-list a', { nth: 1, leaves: true, wait: 1500 });
    assert.equal(await currentPageName(page), 'notes-page');
    assert.deepEqual(await textsOf(page, '.subject-title'), ['Chemistry']);
    const atoms = ['Atoms', picture('study.atom.svg'), 'READ MORE ...', '/detailed-notes/Chemistry/1/'];
    const bonds = ['Bonds', 'banner:Chemistry', 'READ MORE ...', '/detailed-notes/Chemistry/2/'];
    assert.deepEqual(await noteCards(page), [atoms, bonds, atoms, bonds]);

    await tap(app, '#topic-list .card-footer a', { leaves: true, wait: 1500 });
    assert.equal(await currentPageName(page), 'detailed-notes-page');
    assert.deepEqual(await textsOf(page, '.topic-title'), ['Atoms']);
    assert.equal(await page.locator('.page-current #notes-in-detail .card').count(), 2, 'two identical cards');
    assert.equal(await page.locator('.page-current #notes-in-detail .read-me').count(), 2, 'each with its own control');
    assert.deepEqual(await openDialogs(page), []);
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});

test('a French note reads "LIRE PLUS ...", shows the placeholder for an empty picture and is read in French', async () => {
  const app = await startStudying(server);
  try {
    const { page } = app;
    await openRoute(app, '/notes/Français/');
    assert.deepEqual(await noteCards(page), [
      ['Le passé composé', 'img/template.jpg', 'LIRE PLUS ...', '/detailed-notes/Français/1/'],
      ['Les pronoms', picture('study.cell.svg'), 'LIRE PLUS ...', '/detailed-notes/Français/2/'],
    ]);
    await tap(app, '#topic-list .card-footer a', { leaves: true, wait: 1500 });
    await listenToSpeech(page);
    await tap(app, '.read-me', { wait: 100 });
    assert.deepEqual(await heard(page), [['speak', 'Le passé composé. Avoir ou être ?', 'fr-FR', 0.5, 2]]);

    // A second press queues a second reading; a stored speed beyond the engine's range is kept within it.
    await page.evaluate(() => localStorage.setItem('volSize', '25'));
    await tap(app, '.read-me', { wait: 100 });
    assert.deepEqual(await heard(page), [['speak', 'Le passé composé. Avoir ou être ?', 'fr-FR', 10, 2]]);
    await page.evaluate(() => localStorage.setItem('volSize', '0.8'));
    await tap(app, '.read-me', { wait: 100 });
    assert.equal((await heard(page))[0][3], Math.fround(0.8), 'the engine keeps the rate as a float');
  } finally {
    await app.close();
  }
});

test('the read text is the topic, the subject banner and each block of the note as sentences, without the icon label', async () => {
  const app = await startStudying(server);
  try {
    const { page } = app;
    await openRoute(app, '/detailed-notes/Biology/2/');
    await listenToSpeech(page);
    await tap(app, '.read-me', { wait: 100 });
    const [[, text, lang]] = await heard(page);
    assert.equal(text, 'Enzymes. Biology. Catalysts. Enzymes speed up reactions. in cells. Amylase. Lipase!');
    assert.equal(lang, 'en-US');
    assert.ok(!text.includes('volume_low_fill'));
  } finally {
    await app.close();
  }
});

test('"Take The Quiz Now" stops the reading and opens the quiz catalogue; the back link stops it too', async () => {
  const app = await startStudying(server);
  try {
    const { page } = app;
    await openRoute(app, '/detailed-notes/Biology/1/');
    await listenToSpeech(page);
    await tap(app, '.read-me', { wait: 100 });
    await leavePage(app, () => page.locator('.page-current .stop-reading').click());
    assert.deepEqual((await heard(page)).map((entry) => entry[0]), ['speak', 'cancel']);
    assert.equal(await currentPageName(page), 'evaluation-page');
    // The quiz catalogue opens its chooser; the learner closes it and comes back to the note.
    await page.waitForSelector('#popup-qeta.modal-in');
    await page.evaluate(() => app.popup.close());
    await settle(app, 800);

    await openRoute(app, '/detailed-notes/Biology/1/');
    await heard(page);
    await tap(app, '.read-me', { wait: 100 });
    await goBack(app);
    const log = await heard(page);
    assert.deepEqual(log.slice(1).map((entry) => entry.slice(0, 2)), [['cancel'], ['speak', '']],
      'leaving cancels at once, then queues an empty utterance');
  } finally {
    await app.close();
  }
});

test("a note's pictures are sized to the window and other pages' pictures keep their sizes", async () => {
  const app = await startStudying(server);
  try {
    const { page } = app;
    await openRoute(app, '/main-notes/');
    const headerWidth = () => page.evaluate(() => document.querySelector('.page[data-name="main-notes-page"] .header-img').getBoundingClientRect().width);
    const before = await headerWidth();
    await openRoute(app, '/detailed-notes/Biology/1/');
    const widths = await page.evaluate(() => [...document.querySelectorAll('.page-current #notes-in-detail img')]
      .map((img) => Math.round(img.getBoundingClientRect().width)));
    // 88 % of the 400 px window, under the 400 px cap: the head picture and the inline one alike.
    assert.deepEqual(widths, [352, 352]);
    await goBack(app);
    assert.equal(await headerWidth(), before);
  } finally {
    await app.close();
  }
});

test('the study badge and the note banner keep their own sizes beside the evaluation list', async () => {
  const app = await startStudying(server);
  try {
    const { page } = app;
    const style = (selector) => page.evaluate((s) => {
      const el = document.querySelector(`.view-main .page-current ${s}`);
      const css = getComputedStyle(el);
      return {
        width: css.width, height: css.height, padding: css.padding,
        fontScale: parseFloat(css.fontSize) / parseFloat(getComputedStyle(el.parentElement).fontSize),
      };
    }, selector);
    await openRoute(app, '/main-evaluation/');
    const evaluationBadge = await style('#mcq-subject-list .el-box');
    assert.deepEqual([evaluationBadge.width, evaluationBadge.height, evaluationBadge.padding], ['40px', '40px', '0px']);
    await openRoute(app, '/main-notes/');
    const studyBadge = await style('#notes-subject-list .el-box');
    assert.deepEqual([studyBadge.width, studyBadge.padding], ['35px', '15px']);
    await openRoute(app, '/notes/Chemistry/');
    const banner = await style('.notes-non-img');
    assert.deepEqual([banner.height, banner.padding, banner.fontScale], ['75px', '30px', 3]);
  } finally {
    await app.close();
  }
});

test('note cards, subject items and their badges show the shadows the framework would draw, though drawn from pictures', async () => {
  const app = await startStudying(server);
  try {
    const { page } = app;
    /**
     * Differences, pixel by pixel, between the element as the page draws it and with the
     * framework's own shadow (that of a bare element of `frameworkClass`) in its place.
     */
    const againstFramework = async (selector, frameworkClass) => {
      const box = await page.locator(selector).first().boundingBox();
      const clip = { x: box.x, y: Math.max(0, box.y - 16), width: box.width, height: box.height + 32 };
      const drawn = await page.screenshot({ clip });
      await page.evaluate(([sel, cls]) => {
        const bare = document.createElement('div');
        bare.className = cls;
        document.body.appendChild(bare);
        const shadow = getComputedStyle(bare).boxShadow;
        bare.remove();
        const el = document.querySelector(sel);
        el.style.setProperty('border-image', 'none', 'important');
        el.style.setProperty('box-shadow', shadow, 'important');
      }, [selector, frameworkClass]);
      const framework = await page.screenshot({ clip });
      return page.evaluate(async ([a, b]) => {
        const pixels = async (png) => {
          const img = new Image();
          img.src = `data:image/png;base64,${png}`;
          await img.decode();
          const canvas = document.createElement('canvas');
          canvas.width = img.width;
          canvas.height = img.height;
          const context = canvas.getContext('2d');
          context.drawImage(img, 0, 0);
          return context.getImageData(0, 0, img.width, img.height).data;
        };
        const [pa, pb] = await Promise.all([pixels(a), pixels(b)]);
        let differing = 0;
        let largest = 0;
        for (let p = 0; p < pa.length; p += 4) {
          const d = Math.max(...[0, 1, 2].map((c) => Math.abs(pa[p + c] - pb[p + c])));
          if (d > 3) differing += 1;
          largest = Math.max(largest, d);
        }
        return { differing, largest, pixels: pa.length / 4 };
      }, [drawn.toString('base64'), framework.toString('base64')]);
    };

    await openRoute(app, '/notes/Chemistry/');
    const card = await againstFramework('.page-current #topic-list .card', 'card');
    // Only the antialiased pixels of the rounded corners may differ, and by little.
    assert.ok(card.differing <= 16 && card.largest <= 24, `note card: ${JSON.stringify(card)}`);

    await openRoute(app, '/main-notes/');
    const item = await againstFramework('.page-current #notes-subject-list li', 'elevation-5');
    assert.ok(item.differing === 0, `subject item: ${JSON.stringify(item)}`);
    const badge = await againstFramework('.page-current #notes-subject-list li .el-box', 'elevation-10');
    assert.ok(badge.differing <= 16 && badge.largest <= 24, `subject badge: ${JSON.stringify(badge)}`);
  } finally {
    await app.close();
  }
});
