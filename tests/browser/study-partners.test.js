// A learner browses the partners: cards with the start of each description, then one partner.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, stageWith } from './harness.js';
import { openDialogs } from './steps.js';
import { PARTNERS, PICTURES } from './fixtures/study/records.mjs';
import { startStudying, openRoute, tap, currentPageName, textsOf } from './study-steps.js';

let server;
before(async () => { server = await startServer({ stage: stageWith() }); });
after(() => server.close());

/** The partner cards as shown. */
function partnerCards(page) {
  return page.evaluate(() => [...document.querySelectorAll('.page-current #partners-placeholder .card')].map((card) => ({
    picture: card.querySelector('.card-header').style.backgroundImage,
    category: card.querySelector('.partner-category').textContent,
    name: card.querySelector('.date').textContent,
    excerpt: card.querySelector('.qeta-partner-excerpt').innerHTML,
    link: [card.querySelector('.card-footer a').id, card.querySelector('.card-footer a').getAttribute('href'), card.querySelector('.card-footer a').textContent],
  })));
}

test('the partners list shows one card each, in order, with pictures, categories and the start of long descriptions', async () => {
  const app = await startStudying(server);
  try {
    const { page } = app;
    await tap(app, '.home-partners', { leaves: true, wait: 1500 });
    assert.equal(await currentPageName(page), 'partners-page');
    assert.deepEqual(await textsOf(page, '.module-name'), ['Qeta Zudadir Partners']);
    const cards = await partnerCards(page);
    const partnerPicture = PICTURES.find((p) => p.name === 'study.partner.svg').file;
    assert.deepEqual(cards.map((c) => c.picture), [`url("${partnerPicture}")`, 'url("img/template.jpg")', 'url("img/template.jpg")']);
    assert.deepEqual(cards.map((c) => c.category), ['', 'Books', '']);
    assert.deepEqual(cards.map((c) => c.name), ['Ecole Lumiere', 'Savoir Plus', 'Open Minds']);
    assert.deepEqual(cards.map((c) => c.link), [
      ['7', '/partner/7/', 'LIRE PLUS...'], ['8', '/partner/8/', 'READ MORE...'], ['9', '/partner/9/', 'READ MORE...'],
    ]);
    // The first 100 characters of markup end inside a closing tag: the part-tag is dropped and the
    // bold text closed, and the card's own markup after it is untouched.
    assert.ok(PARTNERS[0].text.slice(0, 100).endsWith('<b>bold claim</'));
    assert.equal(cards[0].excerpt,
      '<p>Partner description text that runs on. Partner description text that runs on. And <b>bold claim</b></p>');
    assert.deepEqual(cards.map((c) => c.excerpt).slice(1), ['<p>Livres.</p>', '<p>Mentoring.</p>']);
    assert.deepEqual(await openDialogs(page), []);
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});

test("a partner's page shows the whole description with its place, call and web links", async () => {
  const app = await startStudying(server);
  try {
    const { page } = app;
    await openRoute(app, '/partners/');
    await tap(app, '#partners-placeholder .card-footer a', { leaves: true, wait: 1500 });
    assert.equal(await currentPageName(page), 'partner-page');
    assert.deepEqual(await textsOf(page, '.partner-name'), ['Ecole Lumiere']);
    assert.match(await page.textContent('.page-current .qeta-partner-text'), /more after it\.$/);
    const links = () => page.evaluate(() => [...document.querySelectorAll('.page-current #partner-placeholder .card-footer .cr')]
      .map((span) => [...span.querySelectorAll('a')].map((a) => [a.className, a.getAttribute('href'), a.textContent])));
    assert.deepEqual(await links(), [
      [['qeta-partner-location', '#', 'Yaounde']],
      [['link external partner-contact', 'tel:+237677123456', 'phone_fill'], ['link external partner-contact', 'https://lumiere.example', 'world_fill']],
    ]);

    await openRoute(app, '/partner/8/');
    assert.deepEqual(await links(), [[], []], 'no place, number or web site: no links');

    await openRoute(app, '/partner/99/');
    assert.deepEqual(await textsOf(page, '.partner-name'), ['']);
    assert.equal(await page.locator('.page-current #partner-placeholder *').count(), 0);
    assert.deepEqual(await openDialogs(page), []);
  } finally {
    await app.close();
  }
});
