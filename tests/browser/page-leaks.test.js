// A learner opens and leaves a hundred pages: what each page made (its adverts swiper, its
// listeners, the page itself) goes with it, so nothing grows however long the program runs.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, stageWith } from './harness.js';
import { settle, waitUntilReady } from './steps.js';
import { startStudying } from './study-steps.js';
import { studyRecord } from './fixtures/study/records.mjs';

let server;
before(async () => { server = await startServer({ stage: stageWith() }); });
after(() => server.close());

/** Pages that carry an adverts swiper, left again with the back link's navigation. */
const ROUTES = [
  '/main-notes/', '/notes/Biology/', '/detailed-notes/Biology/1/', '/main-evaluation/', '/evaluation/Biology/',
  '/dictionary/', '/tips/', '/faqs/', '/partners/', '/main-structurals/', '/top-scores/', '/results/', '/statistics/',
  '/career/', '/qeta-games/',
];

/** Adverts for every page, so that every page fills and starts its swiper. */
function withAdverts(base) {
  const record = studyRecord(base);
  const biology = record.assets_temp.subjects.find((s) => s.name === 'Biology');
  record.assets_temp.adverts = [
    { text: 'Revise with us', link: 'https://adverts.example/1', img: '', subject: JSON.stringify([biology.id]) },
    { text: '', link: 'https://adverts.example/2', img: 'img/template.jpg', subject: JSON.stringify([biology.id]) },
  ];
  return record;
}

/** Opens the route and waits until its page is on screen and ready. */
async function open(app, path) {
  const before = await app.page.evaluate(() => document.querySelectorAll('.view-main .page').length);
  await app.page.evaluate((p) => mainView.router.navigate(p, { animate: false }), path);
  for (let waited = 0; ; waited += 100) {
    const state = await app.page.evaluate(() => ({
      url: mainView.router.currentRoute.url,
      pages: document.querySelectorAll('.view-main .page').length,
    }));
    if (state.url === path && state.pages > before) break;
    if (waited > 10000) throw new Error(`page ${path} did not open: ${JSON.stringify(state)}`);
    await settle(app, 100);
  }
  await waitUntilReady(app);
  await settle(app, 1200);
}

/** Goes back to the home page and waits until the page left is gone. */
async function leave(app) {
  await app.page.evaluate(() => mainView.router.back({ animate: false }));
  for (let waited = 0; ; waited += 100) {
    const pages = await app.page.evaluate(() => document.querySelectorAll('.view-main .page').length);
    if (pages === 1) break;
    if (waited > 10000) throw new Error(`the page was not left: ${pages} pages in the view`);
    await settle(app, 100);
  }
  await settle(app, 600);
}

/**
 * After a forced collection: the window's and the document's listeners, the DOM counters,
 * the swipers alive and not destroyed, the pages that are no longer in the document but still alive, and the
 * framework's own application-level listeners.
 */
async function measure(app, cdp) {
  await cdp.send('HeapProfiler.collectGarbage');
  await cdp.send('HeapProfiler.collectGarbage');
  const evaluate = async (expression) => (await cdp.send('Runtime.evaluate', { expression })).result;
  const release = (objectId) => cdp.send('Runtime.releaseObject', { objectId });
  const listeners = async (expression) => {
    const target = await evaluate(expression);
    const { listeners: found } = await cdp.send('DOMDebugger.getEventListeners', { objectId: target.objectId });
    await release(target.objectId);
    return found.length;
  };
  /** How many live objects with the prototype pass the filter (a function's source). */
  const alive = async (prototypeExpression, filter) => {
    const proto = await evaluate(prototypeExpression);
    const { objects } = await cdp.send('Runtime.queryObjects', { prototypeObjectId: proto.objectId });
    const { result } = await cdp.send('Runtime.callFunctionOn', {
      objectId: objects.objectId, functionDeclaration: `function () { return this.filter(${filter}).length; }`, returnByValue: true,
    });
    await release(objects.objectId);
    await release(proto.objectId);
    return result.value;
  };
  const counters = await cdp.send('Memory.getDOMCounters');
  return {
    windowListeners: await listeners('window'),
    documentListeners: await listeners('document'),
    nodes: counters.nodes,
    jsEventListeners: counters.jsEventListeners,
    swipers: await alive('Object.getPrototypeOf(document.querySelector(".page[data-name=index-page] .swiper-container").swiper)', '(s) => !s.destroyed'),
    swipersOnScreen: await app.page.evaluate(() => [...document.querySelectorAll('.swiper-container')].filter((c) => c.swiper).length),
    detachedPages: await alive('HTMLDivElement.prototype', '(el) => el.classList.contains("page") && !el.isConnected'),
    frameworkListeners: await app.page.evaluate(() => Object.values(app.eventsListeners).reduce((n, list) => n + list.length, 0)),
  };
}

test('opening and leaving a hundred pages leaves no swiper, listener or page behind', async () => {
  const app = await startStudying(server, { record: withAdverts });
  const cdp = await app.page.context().newCDPSession(app.page);
  const round = async () => {
    for (const route of ROUTES) {
      await open(app, route);
      await leave(app);
    }
  };
  try {
    // The home page's adverts are filled from the record set above.
    await app.page.evaluate(async () => { await show_adverts(); });
    await settle(app, 500);
    // A first round warms every page's code and caches; both measures are taken on the home
    // page after the same last route.
    await round();
    const first = await measure(app, cdp);
    const rounds = Math.ceil(100 / ROUTES.length);
    for (let n = 0; n < rounds; n += 1) await round();
    const last = await measure(app, cdp);
    const pagesLeft = rounds * ROUTES.length;
    const report = `after the first round ${JSON.stringify(first)}, after ${pagesLeft} more pages ${JSON.stringify(last)}`;

    // The home page's swiper is the only one working (autoplay, resize listeners), and the only one on screen.
    assert.deepEqual([first.swipers, last.swipers, last.swipersOnScreen], [1, 1, 1], report);
    for (const counter of ['windowListeners', 'documentListeners', 'frameworkListeners']) {
      assert.equal(last[counter], first[counter], `${counter}: ${report}`);
    }
    // A page left behind holds about a hundred nodes and a dozen listeners, so a page kept per
    // visit would add a hundred pages here. A few pages left last can outlive a forced
    // collection for a while (measured: up to five more, never growing with the visits).
    assert.ok(last.detachedPages <= first.detachedPages + 10, `detached pages: ${report}`);
    assert.ok(last.jsEventListeners <= first.jsEventListeners + 15, `listeners: ${report}`);
    assert.ok(last.nodes <= first.nodes + 1500, `nodes: ${report}`);
    assert.deepEqual(app.errors, []);
  } finally {
    await cdp.detach().catch(() => {});
    await app.close();
  }
});
