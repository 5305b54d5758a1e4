// Set-up of the online browser tests: a real learning server on loopback, the front end staged
// with its address as the server setting, and the steps a learner takes in the online screens.
import { before, after, afterEach } from 'node:test';
import { startLearningServer } from '../support/learning-server.mjs';
import { newProfile, stageWith, startApp, startServer } from './harness.js';
import { settle, waitUntilReady } from './steps.js';

/**
 * A learning server and a front end built to talk to it. The server's port is only known once
 * it listens, so the stage is built per run. With `closed` the server is stopped before the
 * front end starts: every request meets a refused connection.
 * @param {{ closed?: boolean }} [options]
 */
export async function startOnlineSite({ closed = false } = {}) {
  const server = await startLearningServer();
  if (closed) await server.close();
  const site = await startServer({ stage: stageWith({ baseUrl: server.url }) });
  return {
    server,
    url: site.url,
    close: async () => {
      await site.close();
      await server.close();
    },
  };
}

/**
 * Starts the application on a fresh profile against the site and waits until it is ready,
 * with the notices sheet closed.
 * @param {{ url: string }} site
 * @param {{ locale?: string, profile?: { dir: string, locale: string } }} [options] a profile of an
 *   earlier run starts the application again on its stored data
 */
export async function openApp(site, { locale = 'en-US', profile = newProfile({ locale }) } = {}) {
  const app = await startApp(site.url, profile);
  if (site.server) {
    // The shared start-up answers the page's requests from the test process (for the bundle
    // tool's sake), which also keeps Chromium's local-network checks from refusing the page's
    // calls to loopback. Requests to the learning server go the same way, with the failures a
    // browser would meet: a refused connection is a network error, a silent server never answers.
    await app.page.context().route(`${site.server.url}**`, async (route) => {
      let response;
      try {
        response = await route.fetch({ timeout: 0, maxRedirects: 0 });
      } catch {
        await route.abort('connectionrefused').catch(() => {});
        return;
      }
      await route.fulfill({ response }).catch(() => {});
    });
  }
  await waitUntilReady(app);
  const notices = app.page.locator('.notice-sheet.modal-in .sheet-close');
  if (await notices.count()) {
    await notices.click();
    await settle(app, 600);
  }
  return app;
}

/**
 * The set-up every online test file shares, registered as the file's hooks: one site for the
 * file (with a learning server unless `learningServer` is false: the shipped configuration,
 * which names none), and after each test the learner's browser closed and the server back at
 * its start. Call it at the top level of the test file.
 * @param {{ learningServer?: boolean }} [options]
 */
export function useOnlineSite({ learningServer = true } = {}) {
  const online = {
    /** @type {any} the site of the file */
    site: undefined,
    /** @type {any} the browser of the running test, closed after it */
    app: undefined,
    /** The file's learning server. */
    get server() {
      return online.site.server;
    },
    /**
     * Starts the application against the file's site (or `site`) for this test.
     * @param {{ site?: any, locale?: string }} [options]
     */
    async open({ site = online.site, locale } = {}) {
      online.app = await openApp(site, { locale });
      return online.app;
    },
  };
  before(async () => {
    online.site = learningServer ? await startOnlineSite() : await startServer({ stage: stageWith() });
  });
  after(() => online.site?.close());
  afterEach(async () => {
    await online.app?.close();
    online.app = undefined;
    online.site?.server?.reset();
  });
  return online;
}

/** The requests of one operation the server has received so far. */
export function requestsFor(server, operation) {
  return server.received.filter((entry) => entry.operation === operation);
}

/** Lets real time pass (for requests that are not expected to arrive). */
export function pause(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

/** The toasts on screen, as text. */
export function toastTexts(page) {
  return page.evaluate(() => [...document.querySelectorAll('.toast.modal-in .toast-text')].map((t) => t.textContent));
}

/** Presses the last button (OK) of the open dialog. */
export async function confirmDialog(app) {
  await app.page.click('.dialog.modal-in .dialog-button:last-child');
  await settle(app, 400);
}

/** On the settings page: the switcher's add entry, confirmed, opens the sign-up popup. */
export async function openSignUpFromSettings(app) {
  await app.page.click('.page[data-name="index-page"] .home-settings');
  await settle(app, 800);
  await app.page.click('.settings-page .qeta-contact-fab > a');
  await settle(app, 400);
  await app.page.locator('#qeta-users-fab [id="0"]').click();
  await settle(app, 400);
  await confirmDialog(app);
  await settle(app, 600);
}

/** The learner names listed in the settings page's switcher. */
export function switcherNames(page) {
  return page.evaluate(() => [...document.querySelectorAll('#qeta-users-fab .fab-label')].map((l) => l.textContent));
}

/**
 * Fills the sign-up form as a learner does: gender, name, e-mail, the education system from
 * its chooser, the phone, a school typed through "Another school" and the class.
 * @param {{ page: any }} app
 * @param {{ gender?: string, name?: string, email?: string, system?: string | null, number?: string, school?: string | null, class?: string | { index: number } }} fields
 */
export async function fillSignUp(app, fields) {
  const { page } = app;
  const form = '.popup-login';
  if (fields.gender !== undefined) await page.selectOption(`${form} .input-gender`, fields.gender);
  if (fields.name !== undefined) await page.fill(`${form} .input-name`, fields.name);
  if (fields.email !== undefined) await page.fill(`${form} .input-email`, fields.email);
  if (fields.system) {
    await page.click(`${form} .input-system`);
    await settle(app, 500);
    await page.locator('.actions-modal.modal-in .actions-button', { hasText: fields.system }).click();
    await settle(app, 500);
  }
  if (fields.number !== undefined) await page.fill(`${form} .input-number`, fields.number);
  if (fields.school) {
    await page.selectOption(`${form} .input-school`, { label: 'Another school…' });
    await settle(app, 400);
    await page.fill('.dialog.modal-in .dialog-input', fields.school);
    await confirmDialog(app);
  }
  if (fields.class !== undefined) await page.selectOption(`${form} .input-class`, fields.class);
}

/** Presses Sign Up. */
export async function pressSignUp(app) {
  await app.page.click('.popup-login #add-user');
  await settle(app, 200);
}

/** A form every check accepts. */
export const GOOD_SIGNUP = Object.freeze({
  gender: '2',
  name: 'Ama Mensah',
  email: 'ama@example.org',
  system: 'General Education (English)',
  number: '+388655010299',
  school: 'Lycée de Mirevale',
  class: '7',
});

/**
 * An attempt record in the stored format, marked at `date` (ms since 1970).
 * @param {{ date: number, subject?: string, topic?: string, percentage?: string }} attempt
 */
export function attemptAt({ date, subject = 'Biology', topic = 'Cells: Structure', percentage = '50.00' }) {
  return {
    _numerical_order: 1,
    _date: date,
    subject,
    topic,
    report: {
      class: '5',
      correct: ['1'],
      wrong: [{ qn_id: '2', u_ans: 'b' }],
      percentage,
      date: new Date(date),
      time: '0 : 1 : 5',
      _numerical_order: 1,
      qns: ['1', '2'],
    },
  };
}
