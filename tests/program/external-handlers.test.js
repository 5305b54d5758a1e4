// Links that leave the application reach the system's handler for their scheme: the program runs
// with its own XDG folders, where one recording handler is the default for telephone, SMS, mail
// and web addresses and writes each address it is given to a file.
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { App, NO_OVERLAY, NO_OVERLAY_EXPR, makeDataDir, removeDataDir } from './harness.js';
import { recordingHandler } from './recording-handler.js';


describe('links handed to the system', () => {
  let app;
  let dataDir;
  let handler;

  /** Waits until the named page has slid in and nothing covers it. */
  function onPage(name) {
    return app.waitFor(`const view = document.querySelector('.view-main');
      return view.querySelector('.page-current')?.dataset.name === ${JSON.stringify(name)} &&
        !/router-transition/.test(view.className) &&
        ${NO_OVERLAY_EXPR};`, { timeout: 30000, what: `the page ${name}` });
  }

  /** Taps the first element matching the selector, as a learner's tap would; returns its address. */
  async function tapLink(selector) {
    const href = await app.waitFor(`const a = document.querySelector(${JSON.stringify(selector)});
      return a ? a.getAttribute('href') : null;`, { what: `a link ${selector}` });
    await app.run('document.querySelector(arguments[0]).click(); return true;', selector);
    return href;
  }

  /** Clicks the first element matching the selector with the pointer; returns its address. */
  async function clickLink(selector) {
    const id = await app.pointerClick(selector);
    return app.command('GET', `/element/${id}/attribute/href`);
  }

  /** Waits until the handler has been given `address`, and checks it was given it once. */
  async function handedOver(address, what) {
    const end = Date.now() + 20000;
    while (!handler.received().includes(address)) {
      if (Date.now() > end) {
        throw new Error(`timed out waiting for the system's handler to receive ${what} (${address}); ` +
          `it received: ${JSON.stringify(handler.received())}`);
      }
      await sleep(100);
    }
    assert.deepEqual(handler.received().filter((line) => line === address), [address], `${what} handed over once`);
  }

  before(async () => {
    dataDir = makeDataDir();
    handler = recordingHandler();
    app = await App.launch({ dataDir, env: handler.env });
    await app.waitForHome();
    await app.run('app.sheet.close(".notice-sheet"); return true;');
    await app.waitFor(NO_OVERLAY, { what: 'the home page to settle' });
  });
  after(async () => {
    if (process.env.QETA_TEST_DEBUG) console.log(app?.driver.log);
    await app?.quit();
    removeDataDir(dataDir);
    handler?.remove();
  });

  test('the contacts call and chat buttons reach the telephone and web handlers', async () => {
    const user = await app.run('return getItem("userData").then((record) => record.user)');
    const call = await tapLink('#qeta-contacts a[href^="tel:"]');
    assert.equal(call, `tel:${user.zip}${user.contact}`);
    assert.match(call, /^tel:\+\d+$/);
    await handedOver(call, 'the contacts call button');
    const chat = await tapLink('#qeta-contacts a[href^="https:"]');
    await handedOver(chat, 'the contacts chat button');
    assert.equal(await app.run('return location.href'), 'qeta://app/index.html');
  });

  test("a marked question's SMS issue report reaches the SMS handler", async () => {
    await app.tap('.page-current[data-name="index-page"] .home-mcqs');
    await onPage('main-evaluation-page');
    await app.tap('.page-current #mcq-subject-list li a');
    await onPage('evaluation-page');
    await app.waitFor(`return document.querySelectorAll("#popup-qeta.modal-in .subj-topics").length > 0 && ${NO_OVERLAY_EXPR}`,
      { timeout: 30000, what: 'the chooser' });
    await app.tap('#popup-qeta .subj-topics');
    await app.waitFor(`return document.querySelectorAll("#qeta-quiz .question-container").length > 0 &&
      document.getElementById("submit").style.display !== "none" && ${NO_OVERLAY_EXPR}`,
      { timeout: 30000, what: 'the quiz' });
    await app.tap('#submit');
    await app.waitFor('return document.querySelector("#popup-qeta-results.modal-in") !== null', { what: 'the results popup' });
    await app.run('app.popup.close("#popup-qeta-results"); return true;');
    await app.waitFor('return !document.querySelector(".popup.modal-in")', { what: 'the results popup to close' });
    // The report links open a new window, which WebKit allows only from a real click.
    const sms = await clickLink('#qeta-quiz .question-reporter a[href^="sms:"]');
    assert.match(sms, /^sms:\+?\d+\?body=/);
    await handedOver(sms, 'the SMS issue report');
  });

  test("a partner's call button reaches the telephone handler", async () => {
    await app.run('mainView.router.navigate("/partner/1/"); return true;');
    await onPage('partner-page');
    const call = await tapLink('.page-current[data-name="partner-page"] .partner-contact[href^="tel:"]');
    assert.match(call, /^tel:\+\d+$/);
    await handedOver(call, "the partner's call button");
  });

  test('a web link goes to the system browser without the web view requesting it', async () => {
    const requests = [];
    const server = createServer((request, response) => {
      requests.push(request.url);
      response.setHeader('content-type', 'text/html');
      response.end('<!doctype html><title>partner site</title>');
    });
    await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
    try {
      const address = `http://127.0.0.1:${server.address().port}/partner-site`;
      await app.run(`const link = Object.assign(document.createElement('a'),
        { href: arguments[0], className: 'link external qeta-test-web-link', textContent: 'site' });
        document.querySelector('.page-current .page-content').append(link);
        return true;`, address);
      await tapLink('.qeta-test-web-link');
      await handedOver(address, 'the web link');
      // Handed over at the link's navigation action: a request made before the hand-over, at
      // the latest, would have reached the server by now.
      assert.deepEqual(requests, []);
      assert.match(await app.run('return location.href'), /^qeta:\/\/app\/index\.html/);
    } finally {
      server.close();
    }
  });
});
