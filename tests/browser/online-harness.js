// Set-up of the online browser tests: the real learning server (qeta-server) on loopback, or the
// loopback mock for what a real server never does on purpose (hang, answer non-JSON, refuse at
// will), the front end staged with its address as the server setting, and the steps a learner
// takes in the online screens.
import { before, after, afterEach } from 'node:test';
import { fileURLToPath } from 'node:url';
import { operationOf, startLearningServer } from '../support/learning-server.mjs';
import { startQetaServer } from '../support/qeta-server.mjs';
import { newProfile, stageWith, startApp, startServer } from './harness.js';
import { settle, waitUntilReady } from './steps.js';

/** The test server's school, catalogue and tutors. */
export const TEST_SEED = fileURLToPath(new URL('./fixtures/learning-server.yaml', import.meta.url));

/**
 * qeta-server with a fresh database, its requests recorded as the page sends them (through the
 * route every test page's server requests take), in the mock's form: `received`,
 * `waitForRequests`, `clear`. `reset` starts it again on the same port with an empty database.
 */
export async function startRealLearningServer() {
  const start = (port = 0) => startQetaServer({ seeds: [TEST_SEED], args: ['--allow-origin', '*'], port });
  let server = await start();
  /** @type {any[]} */
  const received = [];
  /** @type {Set<() => void>} */
  const waiters = new Set();
  return {
    real: true,
    url: server.url,
    port: server.port,
    received,
    preflights: [],
    /** Rows of a query on the server's database. @param {string} sql */
    query: (sql) => server.query(sql),
    /** Posts a form to an operation from the test. @param {string} operation @param {Record<string, string> | string} fields */
    post: (operation, fields) => server.post(operation, fields),
    /** Notes a request the page sent (a Playwright request). */
    record(request) {
      const url = new URL(request.url());
      const route = operationOf(url.pathname);
      received.push({
        operation: route ? route.operation : null,
        method: request.method(),
        path: url.pathname,
        query: Object.fromEntries(url.searchParams),
        body: request.postData() ?? '',
        form: [...new URLSearchParams(request.method() === 'POST' ? request.postData() ?? '' : '')],
        segments: route ? route.segments : [],
        headers: request.headers(),
      });
      for (const wake of [...waiters]) wake();
    },
    waitForRequests(which, { count = 1, timeoutMs = 5000 } = {}) {
      const matches = () => received.filter(typeof which === 'function' ? which : (entry) => entry.operation === which);
      return new Promise((resolve, reject) => {
        const check = () => {
          if (matches().length < count) return;
          waiters.delete(check);
          clearTimeout(timer);
          resolve(matches());
        };
        const timer = setTimeout(() => {
          waiters.delete(check);
          reject(new Error(`qeta-server: ${matches().length} of ${count} request(s) for ${String(which)} after ${timeoutMs} ms`));
        }, timeoutMs);
        waiters.add(check);
        check();
      });
    },
    setMode() {
      throw new Error('the real learning server answers as it is; use the mock site for a chosen answer');
    },
    clear() {
      received.length = 0;
    },
    async reset() {
      received.length = 0;
      await server.close();
      server = await start(this.port);
    },
    close: () => server.close(),
  };
}

/**
 * A learning server and a front end built to talk to it. The server's port is only known once
 * it listens, so the stage is built per run. With `closed` the server is stopped before the
 * front end starts: every request meets a refused connection. With `mock` the server is the
 * loopback mock, whose answers a test chooses.
 * @param {{ closed?: boolean, mock?: boolean }} [options]
 */
export async function startOnlineSite({ closed = false, mock = false } = {}) {
  const server = mock ? await startLearningServer() : await startRealLearningServer();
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
      site.server.record?.(route.request());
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
 * file (with the real learning server unless `learningServer` is false: the shipped
 * configuration, which names none), a site with the mock for the tests that need it (started on
 * first use), and after each test the learner's browser closed and the servers back at their
 * start. Call it at the top level of the test file.
 * @param {{ learningServer?: boolean }} [options]
 */
export function useOnlineSite({ learningServer = true } = {}) {
  /** @type {any} */
  let mockSite;
  const online = {
    /** The site with the loopback mock, for answers a real server never gives on purpose. */
    async mockSite() {
      mockSite ??= await startOnlineSite({ mock: true });
      return mockSite;
    },
    /** @type {any} the site of the file */
    site: undefined,
    /** @type {any} the browser of the running test, closed after it */
    app: undefined,
    /** The file's learning server. */
    get server() {
      return online.site.server;
    },
    /**
     * Starts the application against the file's site (or `site`) for this test; the other
     * options are openApp's.
     * @param {{ site?: any, locale?: string, profile?: { dir: string, locale: string } }} [options]
     */
    async open({ site = online.site, ...options } = {}) {
      online.app = await openApp(site, options);
      return online.app;
    },
  };
  before(async () => {
    online.site = learningServer ? await startOnlineSite() : await startServer({ stage: stageWith() });
  });
  after(async () => {
    await online.site?.close();
    await mockSite?.close();
  });
  afterEach(async () => {
    await online.app?.close();
    online.app = undefined;
    await online.site?.server?.reset();
    mockSite?.server.reset();
  });
  return online;
}

/** The requests of one operation the server has received so far. */
export function requestsFor(server, operation) {
  return server.received.filter((entry) => entry.operation === operation);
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

/**
 * Signs a learner up on the server from the test, as another computer would have.
 * @param {any} server the real learning server
 * @param {Record<string, string>} [changes] fields changed from a good form
 * @returns {Promise<Record<string, any>>} the new learner's profile
 */
export async function signUpOnServer(server, changes = {}) {
  const { system, ...fields } = { ...GOOD_SIGNUP, ...changes };
  const reply = await server.post('Misc/add_user', { ...fields, system: changes.system ?? '1' });
  if (reply.status !== 'success') throw new Error(`sign-up refused: ${JSON.stringify(reply)}`);
  return reply.data;
}

/**
 * Makes a server learner the active learner with the Form 5 content, as signing in with its
 * key on a computer holding that class would (a learner made by sign-up has no content).
 * @param {{ page: any }} app
 * @param {Record<string, any>} profile the server's profile of the learner
 */
export function becomeLearner(app, profile) {
  return app.page.evaluate(async (me) => {
    const users = await getItem('users');
    const form5 = users.find((record) => String(record._key) === '5');
    // The class's subjects go with its content; the learner is the server's.
    const user = { ...form5.user, _key: me._key, name: me.name, email: me.email, number: me.number, school: me.school };
    await setItem('userData', { ...form5, _key: me._key, user });
  }, profile);
}
