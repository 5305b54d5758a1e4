// A learner opens the class videos offline: the cards and their quiz buttons work, the players
// point at the video service.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, stageWith } from './harness.js';
import { settle, openDialogs } from './steps.js';
import { VIDEOS } from './fixtures/study/records.mjs';
import { startStudying, openRoute, tap, currentPageName, textsOf } from './study-steps.js';

let server;
before(async () => { server = await startServer({ stage: stageWith() }); });
after(() => server.close());

test('a subject with 30 videos shows 30 players in stored order, each with a quiz button, titles hidden', async () => {
  const app = await startStudying(server);
  try {
    const { page } = app;
    // No network here: the players' requests are refused as an offline machine would.
    const refused = [];
    await page.route((url) => url.hostname !== '127.0.0.1', (route) => {
      refused.push(route.request().url());
      return route.abort('internetdisconnected');
    });
    await tap(app, '.home-video', { leaves: true, wait: 2500 });
    assert.equal(await currentPageName(page), 'videos-page');
    assert.deepEqual(await textsOf(page, '.module-name'), ['MY CLASS VIDEOS']);
    assert.deepEqual(await textsOf(page, '#notes-subject-list li a.button'), ['Biology', 'Physics']);
    assert.equal(await page.locator('.page-current #notes-subject-list li .item-after').count(), 2);

    await tap(app, '#notes-subject-list a.button', { leaves: true, wait: 1500 });
    assert.deepEqual(await textsOf(page, '.subject-title'), ['Biology']);
    const cards = await page.evaluate(() => [...document.querySelectorAll('.page-current #topic-list .card.vid')].map((card) => {
      const frame = card.querySelector('iframe');
      return {
        id: card.id, dataId: card.dataset.id, link: card.dataset.link, src: frame.getAttribute('src'),
        allow: frame.getAttribute('allow'), fullscreen: frame.hasAttribute('allowfullscreen'), height: frame.getAttribute('height'),
        quiz: [card.querySelector('.card-footer a').textContent, card.querySelector('.card-footer a').getAttribute('href')],
      };
    }));
    assert.equal(cards.length, 30);
    VIDEOS.Biology.forEach((video, i) => {
      assert.deepEqual(cards[i], {
        id: video.id, dataId: video.id, link: video.link, src: `https://www.youtube.com/embed/${video.link}`,
        allow: 'accelerometer; autoplay; clipboard-write; encrypted-media; gyroscope; picture-in-picture',
        fullscreen: true, height: '300', quiz: ['Biology Quiz', '/evaluation/Biology/'],
      });
    });
    const pageText = await page.evaluate(() => document.querySelector('.page-current').textContent);
    assert.ok(!/Hidden (title|topic)/.test(pageText), 'titles and topics appear nowhere');
    assert.ok(refused.some((url) => url.startsWith('https://www.youtube.com/embed/')), 'the players asked the service');

    // The learner scrolls down to the last video, then taps its quiz button.
    await page.locator('.page-current .card.vid .card-footer a').nth(29).scrollIntoViewIfNeeded();
    await settle(app, 500);
    await tap(app, '.card.vid .card-footer a', { nth: 29, leaves: true, wait: 1500 });
    assert.equal(await currentPageName(page), 'evaluation-page');
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});

test('a subject without videos, or a class without a videos section, leaves the card area empty', async () => {
  const app = await startStudying(server, { record: (base) => {
    const record = structuredClone(base);
    delete record.assets_temp.videos;
    return record;
  } });
  try {
    const { page } = app;
    await page.route((url) => url.hostname !== '127.0.0.1', (route) => route.abort('internetdisconnected'));
    await openRoute(app, '/video/Chemistry/');
    assert.deepEqual(await textsOf(page, '.subject-title'), ['Chemistry']);
    assert.equal(await page.locator('.page-current #topic-list > *').count(), 0);
    assert.deepEqual(await openDialogs(page), []);
  } finally {
    await app.close();
  }
});
