// Steps of the study pages' tests: a learner whose record carries the study fixtures, moving
// between pages, and an ear on the web view's speech queue.
import { startApp, newProfile } from './harness.js';
import { settle, waitUntilReady, dismissNotices, contentProfiles, leavePage, routerStill, untilRouterStill, markPageLeft, anotherPageOn } from './steps.js';
import { studyRecord } from './fixtures/study/records.mjs';

/**
 * Starts the program, closes the notices and, unless `record` is false, makes the active
 * learner's record the Form 5 profile with the study fixtures (changed by `record`'s function).
 * @param {{ url: string }} server
 * @param {{ locale?: string, record?: false | ((base: any) => any) }} [options]
 */
export async function startStudying(server, { locale = 'en-US', record = (base) => studyRecord(base) } = {}) {
  const app = await startApp(server.url, newProfile({ locale }));
  await dismissNotices(app);
  if (record) {
    const students = await contentProfiles(app.page);
    await app.page.evaluate((r) => setItem('userData', r), record(students.f5));
  }
  return app;
}

/** Opens a route as a link to it would, and waits until the page is ready. */
export async function openRoute(app, path) {
  // The router ignores a navigation asked for while a page transition still runs: ask again.
  await untilRouterStill(app);
  await markPageLeft(app.page);
  const arrived = async () => (await app.page.evaluate((p) => mainView.router.currentRoute.url === p, path))
    && (await anotherPageOn(app.page)) && routerStill(app.page);
  const tries = 5;
  for (let attempt = 0; !(await arrived()); attempt += 1) {
    if (attempt === tries) throw new Error(`the route ${path} was not on screen after ${tries} navigations to it`);
    await app.page.evaluate((p) => mainView.router.navigate(p), path);
    for (let waited = 0; waited < 3000 && !(await arrived()); waited += 200) await settle(app, 200);
  }
  await waitUntilReady(app, undefined, { what: `the route ${path} to open` });
}

/**
 * Taps an element of the current page and lets the page react. A tap that `leaves` the page
 * waits until another page is on screen and its busy overlay is gone before the clock runs on.
 */
export async function tap(app, selector, { nth = 0, wait = 800, leaves = false } = {}) {
  const click = () => app.page.locator(`.page-current ${selector}`).nth(nth).click();
  if (leaves) await leavePage(app, click);
  else await click();
  await settle(app, wait);
}

/** The current page's name. */
export function currentPageName(page) {
  return page.evaluate(() => document.querySelector('.view-main .page-current').getAttribute('data-name'));
}

/** Texts of the elements matching `selector` in the current page. */
export function textsOf(page, selector) {
  return page.evaluate((s) => [...document.querySelectorAll(`.view-main .page-current ${s}`)].map((e) => e.textContent.trim()), selector);
}

/**
 * Records every utterance handed to the speech engine and every cancel, still passing them on,
 * so the test hears what the page asks for: entries [ 'speak', text, lang, rate, pitch ] or [ 'cancel' ].
 */
export function listenToSpeech(page) {
  return page.evaluate(() => {
    const synth = globalThis.speechSynthesis;
    const speak = synth.speak.bind(synth);
    const cancel = synth.cancel.bind(synth);
    globalThis.qetaSpeechLog = [];
    synth.speak = (u) => {
      globalThis.qetaSpeechLog.push(['speak', u.text, u.lang, u.rate, u.pitch]);
      speak(u);
    };
    synth.cancel = () => {
      globalThis.qetaSpeechLog.push(['cancel']);
      cancel();
    };
  });
}

/** What the page has asked the speech engine so far (and forgets it). */
export function heard(page) {
  return page.evaluate(() => globalThis.qetaSpeechLog.splice(0));
}
