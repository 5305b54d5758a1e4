// What a learner does and sees, as steps the browser tests read with.

/**
 * Lets `ms` of the page's clock pass in small steps, giving the browser real time between them
 * for transitions and store requests.
 * @param {{ advance: (ms: number) => Promise<unknown>, page: any }} app
 * @param {number} ms
 */
export async function settle(app, ms = 600) {
  // Long waits go in bigger steps: timers fire in order whatever the step.
  const step = ms > 5000 ? 1000 : 100;
  for (let passed = 0; passed < ms; passed += step) {
    await app.advance(Math.min(step, ms - passed));
    await app.page.waitForTimeout(15);
  }
}

/** The name of the page on screen. */
export function currentPage(page) {
  return page.evaluate(() => (document.querySelector('.view-main .page-current') || {}).dataset?.name);
}

/**
 * Whether the main view's router is still: no page loading, no slide running. A tap on a link
 * or a back link while the router moves is dropped by the framework, as a learner's would be.
 */
export function routerStill(page) {
  return page.evaluate(() => {
    const view = document.querySelector('.view-main');
    return !!view && !/router-transition/.test(view.className) && globalThis.mainView?.router?.allowPageChange !== false;
  });
}

/**
 * Marks the page on screen as the one being left (a page kept in the view's history keeps no
 * older mark), so that arriving means another page is on screen, not merely that the router
 * has taken the address.
 */
export function markPageLeft(page) {
  return page.evaluate(() => {
    document.querySelectorAll('.view-main .page[data-left]').forEach((el) => el.removeAttribute('data-left'));
    document.querySelector('.view-main .page-current')?.setAttribute('data-left', '');
  });
}

/** Whether a page other than the one marked by markPageLeft is on screen. */
export function anotherPageOn(page) {
  return page.evaluate(() => !document.querySelector('.view-main .page-current')?.hasAttribute('data-left'));
}

/** Lets the clock run until the main view's router is still (slides run on the real clock). */
export async function untilRouterStill(app, limitMs = 5000) {
  for (let waited = 0; !(await routerStill(app.page)); waited += 100) {
    if (waited >= limitMs) throw new Error(`the main view was still changing pages after ${limitMs} ms of the page's clock`);
    await settle(app, 100);
    await app.page.waitForTimeout(20);
  }
}

/** Lets the clock run until the named page is on screen (page loads take real time too). */
export async function settleOn(app, pageName, limitMs = 5000) {
  for (let waited = 0; (await currentPage(app.page)) !== pageName || !(await routerStill(app.page)); waited += 100) {
    if (waited >= limitMs) {
      throw new Error(`timed out after ${limitMs} ms of the page's clock waiting for the page "${pageName}" (on screen: "${await currentPage(app.page)}")`);
    }
    await settle(app, 100);
    await app.page.waitForTimeout(20);
  }
  await settle(app, 400);
}

/** What the home page shows. */
export function homeScreen(page) {
  return page.evaluate(() => {
    const home = document.querySelector('.page[data-name="index-page"]');
    const hidden = [...home.querySelectorAll('.icon-container')]
      .filter((tile) => tile.style.display === 'none')
      .map((tile) => tile.querySelector('.icon-text').className.split(' ').find((c) => c.startsWith('home-')));
    // The notices sheet (home-news) may have been moved out of the page when it opened.
    const label = (cls) => (home.querySelector(`.${cls}`) || document.querySelector(`.${cls}`)).textContent;
    return {
      banner: document.querySelector('.username-menu').textContent,
      hiddenTiles: hidden,
      labels: Object.fromEntries(['home-subjects', 'home-teacher', 'home-learning-tips', 'home-notes', 'home-mcqs',
        'home-structurals', 'home-essay', 'home-games', 'home-results', 'home-settings', 'home-news'].map((c) => [c, label(c)])),
      notices: [...document.querySelectorAll('#list-elements span a')].map((a) => [a.textContent, a.getAttribute('href')]),
      noticesOpen: document.querySelector('.notice-sheet').classList.contains('modal-in'),
      signUpOpen: !!document.querySelector('.popup-login.modal-in'),
      introName: home.querySelector('#intro-stats .username').textContent,
      introText: home.querySelector('#type-writer').textContent,
      contacts: [...home.querySelectorAll('#qeta-contacts a')].map((a) => a.getAttribute('href')),
      busy: !!document.querySelector('.preloader-modal'),
    };
  });
}

/** The dialogs on screen: [title, text] of each open one. */
export function openDialogs(page) {
  return page.evaluate(() => [...document.querySelectorAll('.dialog.modal-in')].map((d) => [
    (d.querySelector('.dialog-title') || {}).textContent || '',
    (d.querySelector('.dialog-text') || {}).textContent || '',
  ]));
}

/** Whether the busy overlay is up. */
export function busy(page) {
  return page.evaluate(() => !!document.querySelector('.preloader-modal'));
}

// The page's own short overlays (a second or so, five at most) close by their limits; the long
// ones (20 s and more) must close when the work they cover ends.
const QUICK_CLOCK_MS = 5000;
const READY_CLOCK_MS = 15000;

/**
 * Waits until the busy overlay is gone, as a learner would. The page's clock runs on meanwhile:
 * quickly for the first five seconds, then at the real clock's pace, so work that takes real time
 * (page loads, store requests) and the timers it then sets can both end. An overlay still up
 * after `clockMs` of the page's clock fails the test: below the 20-second limit, so an overlay
 * left up after its work is caught rather than waited out.
 * @param {{ page: any, advance: (ms: number) => Promise<unknown> }} app
 * @param {number} [clockMs] the most the page's clock may run while waiting
 * @param {{ what?: string }} [options] what the overlay covers, for the failure's message
 */
export async function waitUntilReady(app, clockMs = READY_CLOCK_MS, { what = 'its work' } = {}) {
  for (let ran = 0; await busy(app.page); ran += 100) {
    if (ran >= clockMs) throw new Error(`the busy overlay is still up after ${clockMs} ms of the page's clock (waiting for ${what} to end)`);
    await app.advance(100);
    await app.page.waitForTimeout(ran < QUICK_CLOCK_MS ? 15 : 100);
  }
}

/** Waits (on the page's clock) until no dialog and no busy overlay is left on screen. */
export async function waitUntilQuiet(app, limitMs = 120000) {
  for (let waited = 0; ; waited += 500) {
    const dialogs = await openDialogs(app.page);
    const overlay = await busy(app.page);
    if (!overlay && dialogs.length === 0) break;
    if (waited >= limitMs) {
      throw new Error(`still on screen after ${limitMs} ms of the page's clock: ${overlay ? 'the busy overlay' : ''}${overlay && dialogs.length ? ' and ' : ''}${dialogs.length ? `the dialogs ${JSON.stringify(dialogs)}` : ''}`);
    }
    await settle(app, 500);
  }
  await settle(app, 400);
}

/** Closes the notices sheet with its "Ok" link. */
export async function dismissNotices(app) {
  await waitUntilReady(app);
  await app.page.click('.notice-sheet .sheet-close');
  await settle(app, 600);
}

/** Taps a home tile by its label class and waits until its page (by name, if given) is ready. */
export async function openTile(app, labelClass, pageName = null) {
  await leavePage(app, () => app.page.click(`.page[data-name="index-page"] .${labelClass}`), { pageName });
}

/**
 * Once the page on screen is ready, does what leaves it, lets the clock run until another page
 * (the one named `pageName`, if given) has taken its place and, unless `ready` is false, until
 * its busy overlay is gone. Page transitions run on the real clock, so a fixed wait on the
 * page's clock is not enough. Fails naming the page it waited for.
 * @param {{ page: any, advance: (ms: number) => Promise<unknown> }} app
 * @param {() => Promise<unknown>} action
 * @param {{ pageName?: string | null, ready?: boolean, limitMs?: number }} [options]
 */
export async function leavePage(app, action, { pageName = null, ready = true, limitMs = 5000 } = {}) {
  // A tap under the busy overlay or while the router moves is not taken: a learner waits.
  const from = await currentPage(app.page);
  await waitUntilReady(app, undefined, { what: `the page "${from}" to be ready before leaving it` });
  await untilRouterStill(app, limitMs);
  await markPageLeft(app.page);
  await action();
  const left = async () => (await anotherPageOn(app.page)) && routerStill(app.page);
  for (let waited = 0; !(await left()); waited += 100) {
    if (waited >= limitMs) {
      throw new Error(`timed out after ${limitMs} ms of the page's clock waiting for another page than "${from}" to slide in and the view to be still (on screen: "${await currentPage(app.page)}", ${await routerStill(app.page) ? 'still' : 'changing pages'})`);
    }
    await settle(app, 100);
    await app.page.waitForTimeout(20);
  }
  if (pageName) await settleOn(app, pageName, limitMs);
  else await settle(app, 400);
  if (ready) await waitUntilReady(app, undefined, { what: `the page "${await currentPage(app.page)}" to open` });
}

/**
 * Taps `selector` until `taken` says the page took the tap: a tap that lands while the
 * framework still slides a page or popup in is dropped, as a learner's would be. Fails naming
 * `what` when no tap is taken.
 * @param {{ page: any, advance: (ms: number) => Promise<unknown> }} app
 * @param {string} selector
 * @param {() => Promise<boolean>} taken
 * @param {string} what
 * @param {{ tries?: number }} [options]
 */
export async function tapUntil(app, selector, taken, what, { tries = 5 } = {}) {
  for (let attempt = 0; attempt < tries; attempt += 1) {
    if (await taken()) return;
    await app.page.click(selector, { force: true });
    if (await taken()) return;
    await app.advance(300);
    await app.page.waitForTimeout(50);
  }
  throw new Error(`${what}: ${tries} taps on ${selector} were not taken`);
}

/** On the settings page: opens the learner switcher unless it is open already. */
export async function openSwitcher(app) {
  if (!(await app.page.evaluate(() => !!document.querySelector('.settings-page .fab.fab-opened')))) {
    await app.page.click('.settings-page .qeta-contact-fab > a');
    await settle(app, 400);
  }
}

/** On the settings page: opens the learner switcher and picks a learner by its label, confirming. */
export async function switchLearner(app, label) {
  await openSwitcher(app);
  await app.page.locator('#qeta-users-fab .fab-label', { hasText: label }).click();
  await settle(app, 400);
  await app.page.click('.dialog.modal-in .dialog-button:last-child');
  await settle(app, 1200);
}

/** Goes one page back with the navigation bar's back link. */
export async function goBack(app) {
  await leavePage(app, () => app.page.click('.view-main .page-current .navbar .back'));
}

/** @type {Map<string, Promise<Record<string, any>>>} the served content, by its address */
const servedContent = new Map();

/**
 * The content database's class profiles, as the page would see them: the content script the
 * page's server serves, run here. A start whose store already holds the content's layout never
 * loads it into the page, and a test must not load it there.
 */
export async function contentProfiles(page) {
  const address = new URL('assets/js/db.js', page.url()).href;
  if (!servedContent.has(address)) {
    servedContent.set(address, (async () => {
      const response = await fetch(address, { headers: { 'accept-encoding': 'identity' } });
      if (!response.ok) throw new Error(`the content script ${address} answered ${response.status}`);
      // `students` is a global constant of the script, not a property of the global object.
      return new Function(`${await response.text()}\n;return students;`)();
    })());
  }
  // Each caller gets its own copy, as each read from the page gave one.
  return structuredClone(await servedContent.get(address));
}
