// Drives the real desktop program through WebKitWebDriver (W3C WebDriver over loopback HTTP):
// starts the driver on a free port, opens a session that launches the executable with
// --automation and a throw-away data folder, and cleans both up.
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { delimiter, join, resolve } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

const root = resolve(import.meta.dirname, '../..');

/** Build folder of the program under test (QETA_BUILD_DIR, default build/release). */
export const buildDir = resolve(root, process.env.QETA_BUILD_DIR ?? 'build/release');
/** The desktop executable. */
export const executable = join(buildDir, 'host/qeta-zudadir');
/** The bundle tool. */
export const bundleTool = join(buildDir, 'tools/bundle/qeta-bundle');
/** The bundle packer. */
export const bundlePacker = join(buildDir, 'tools/bundle/qeta-bundle-pack');

/** The window title the program must show. */
export const WINDOW_TITLE = 'Qeta Zudadir Raveveziz Valdoria en';

function findDriver() {
  const candidates = [
    ...(process.env.PATH ?? '').split(delimiter).map((dir) => join(dir, 'WebKitWebDriver')),
    '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/WebKitWebDriver',
  ];
  const found = candidates.find((path) => existsSync(path));
  if (!found) throw new Error('WebKitWebDriver not found (Debian package webkit2gtk-driver)');
  return found;
}

/** @returns {Promise<number>} a TCP port free on 127.0.0.1 right now */
export async function freePort() {
  const server = createServer();
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const { port } = server.address();
  await new Promise((ok) => server.close(ok));
  return port;
}

/** Makes a fresh data folder; remove it with removeDataDir. */
export function makeDataDir() {
  return mkdtempSync(join(tmpdir(), 'qeta-program-'));
}

/** @param {string} dir */
export function removeDataDir(dir) {
  rmSync(dir, { recursive: true, force: true });
}

class WebDriverError extends Error {}

/** A WebKitWebDriver process. */
export class Driver {
  /**
   * @param {NodeJS.ProcessEnv} [env] extra environment for the driver and the program it starts
   * @returns {Promise<Driver>} a driver that answers /status
   */
  static async start(env = {}) {
    const port = await freePort();
    const child = spawn(findDriver(), [`--port=${port}`], {
      stdio: ['ignore', 'pipe', 'pipe'],
      env: { ...process.env, ...env },
    });
    const driver = new Driver(child, `http://127.0.0.1:${port}`);
    for (let i = 0; i < 100; i++) {
      try {
        await driver.request('GET', '/status');
        return driver;
      } catch {
        if (child.exitCode !== null) break;
        await sleep(100);
      }
    }
    driver.stop();
    throw new Error(`WebKitWebDriver did not start: ${driver.log}`);
  }

  constructor(child, base) {
    this.child = child;
    this.base = base;
    this.log = '';
    child.stdout.on('data', (d) => (this.log += d));
    child.stderr.on('data', (d) => (this.log += d));
  }

  /** One WebDriver command; returns its value or throws WebDriverError. */
  async request(method, path, body) {
    const response = await fetch(this.base + path, {
      method,
      headers: body ? { 'content-type': 'application/json' } : {},
      body: body ? JSON.stringify(body) : undefined,
    });
    const json = await response.json();
    if (!response.ok) {
      throw new WebDriverError(`${method} ${path}: ${json.value?.error}: ${json.value?.message}`);
    }
    return json.value;
  }

  stop() {
    if (!hasExited(this.child)) this.child.kill('SIGTERM');
  }
}

/** A session: one running program, driven through its window. */
export class App {
  /**
   * Starts the program under a new driver.
   * @param {{ dataDir: string, args?: string[], env?: NodeJS.ProcessEnv, binary?: string }} options
   *   binary: another copy of the program (an installed one) instead of the build's
   * @returns {Promise<App>}
   */
  static async launch({ dataDir, args = [], env = {}, binary = executable }) {
    const driver = await Driver.start(env);
    try {
      const session = await driver.request('POST', '/session', {
        capabilities: {
          alwaysMatch: {
            'webkitgtk:browserOptions': {
              binary,
              args: ['--automation', '--data-dir', dataDir, ...args],
            },
          },
        },
      });
      return new App(driver, session.sessionId);
    } catch (error) {
      driver.stop();
      throw error;
    }
  }

  constructor(driver, sessionId) {
    this.driver = driver;
    this.path = `/session/${sessionId}`;
  }

  command(method, path, body) {
    return this.driver.request(method, this.path + path, body);
  }

  /** Runs a script in the page's main world; a returned promise is awaited. */
  run(script, ...args) {
    return this.command('POST', '/execute/sync', { script, args });
  }

  /** Polls the page until script returns a truthy value. */
  async waitFor(script, { timeout = 20000, what = script } = {}) {
    const end = Date.now() + timeout;
    for (;;) {
      const value = await this.run(script).catch(() => undefined);
      if (value) return value;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
      await sleep(100);
    }
  }

  /**
   * Waits until the program (or its driver) has written `text` to its output since `from` (an
   * offset into the output, e.g. `app.outputLength` taken before the action); fails naming `what`.
   */
  async waitForOutput(text, { from = 0, timeout = 20000, what = JSON.stringify(text) } = {}) {
    const end = Date.now() + timeout;
    while (!this.driver.log.includes(text, from)) {
      if (Date.now() > end) throw new Error(`timed out waiting for the program to write ${what}`);
      await sleep(50);
    }
  }

  /** How much the program and its driver have written so far. */
  get outputLength() {
    return this.driver.log.length;
  }

  /** Waits until the start-up has made the home page usable. */
  waitForHome() {
    return this.waitFor('return typeof window.qetaHomeReady === "number"', { timeout: 60000, what: 'the home page' });
  }

  /**
   * Clicks the first element matching the selector, as a learner's tap would; fails naming the
   * selector when no element matches.
   */
  async tap(selector) {
    const found = await this.run('const el = document.querySelector(arguments[0]); if (!el) return false; el.click(); return true;', selector);
    if (!found) throw new Error(`nothing to tap: no element matches ${selector}`);
  }

  /**
   * Clicks the first element matching the selector with the pointer, as the learner's mouse would
   * (a user gesture, unlike a script's click); fails naming the selector if it is not on screen.
   * @returns {Promise<string>} the element id WebDriver gave it
   */
  async pointerClick(selector) {
    await this.waitFor(`const element = document.querySelector(${JSON.stringify(selector)});
      element.scrollIntoView({ block: 'center' });
      const box = element.getBoundingClientRect();
      return element.contains(document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2));`,
    { what: `${selector} on screen and uncovered` });
    const found = await this.command('POST', '/element', { using: 'css selector', value: selector });
    const id = Object.values(found)[0];
    await this.command('POST', `/element/${id}/click`, {});
    return id;
  }

  /**
   * Taps until the script `done` returns a truthy value, each tap given 5 s: a tap while the
   * router still slides a page in is dropped, as a learner's would be. Fails naming `what`.
   */
  async tapUntil(selector, done, what, tries = 6) {
    for (let tried = 0; tried < tries; tried += 1) {
      await this.tap(selector);
      const came = await this.waitFor(done, { timeout: 5000, what }).then(() => true, () => false);
      if (came) return;
    }
    throw new Error(`timed out waiting for ${what} after ${tries} taps on ${selector}`);
  }

  /** Process id of the program the driver started (its only child). */
  get pid() {
    const driverPid = this.driver.child.pid;
    for (const task of readdirSync(`/proc/${driverPid}/task`)) {
      const children = readFileSync(`/proc/${driverPid}/task/${task}/children`, 'utf8').trim();
      if (children) return Number(children.split(' ')[0]);
    }
    throw new Error('the driver has no child process');
  }

  /**
   * Asks the window to close, as its close button does, waits for the program to exit by itself
   * and ends the session.
   * @returns {Promise<number>} milliseconds from the close request to the program's exit
   */
  async closeWindow({ timeout = 20000 } = {}) {
    const pid = this.pid;
    const start = Date.now();
    await this.command('DELETE', '/window').catch(() => {});
    while (isRunning(pid)) {
      if (Date.now() - start > timeout) throw new Error('the program did not exit after closing');
      await sleep(50);
    }
    const elapsed = Date.now() - start;
    await this.quit();
    return elapsed;
  }

  /**
   * Ends the session and the driver, and waits for the program to have exited: its close is
   * bounded (10 s for pending writes), and a launch on the same data folder while it still runs
   * would meet the single-copy lock, leave at once, and leave the driver waiting for a window.
   */
  async quit() {
    let pid = null;
    try {
      pid = this.pid;
    } catch {
      // the program has already gone
    }
    await this.command('DELETE', '').catch(() => {});
    this.driver.stop();
    await new Promise((ok) =>
      hasExited(this.driver.child) ? ok() : this.driver.child.once('exit', ok),
    );
    const end = Date.now() + 30000;
    while (pid !== null && isRunning(pid)) {
      if (Date.now() > end) throw new Error(`the program (pid ${pid}) did not exit within 30 s of the session's end`);
      await sleep(50);
    }
  }
}

/** True while no busy overlay and no dialog covers the page: an expression, and a script. */
export const NO_OVERLAY_EXPR = '!document.querySelector(".preloader-modal") && !document.querySelector(".dialog.modal-in")';
export const NO_OVERLAY = `return ${NO_OVERLAY_EXPR}`;
/**
 * True while nothing covers the page and the main view's router is still: a tap on a link while
 * a page still slides in is dropped by the framework, as a learner's would be.
 */
export const PAGE_STILL = `return ${NO_OVERLAY_EXPR} && !/router-transition/.test(document.querySelector('.view-main').className)
  && mainView.router.allowPageChange !== false`;

/**
 * From the home page to a topic quiz of the first subject, ready to be marked: the MCQs tile, the
 * subject list, the chooser's first topic. Every question is answered with its right choice.
 * @param {App} app
 */
export async function openTopicQuiz(app) {
  await app.run('app.sheet.close(".notice-sheet"); return true;');
  await app.tap('.page[data-name="index-page"] .home-mcqs');
  await app.waitFor('return document.querySelectorAll("#mcq-subject-list li a").length > 0', { what: 'the subject list' });
  await app.waitFor(PAGE_STILL, { what: 'the subject list to settle' });
  await app.tap('#mcq-subject-list li a');
  await app.waitFor('return document.querySelectorAll("#popup-qeta.modal-in .subj-topics").length > 0', { timeout: 30000, what: 'the chooser' });
  await app.waitFor(NO_OVERLAY, { what: 'the chooser to settle' });
  await app.tap('#popup-qeta .subj-topics');
  await app.waitFor('return document.querySelectorAll("#qeta-quiz .question-container").length > 0 && document.getElementById("submit").style.display !== "none"',
    { timeout: 30000, what: 'the quiz' });
  await app.run(`document.querySelectorAll('#qeta-quiz .answers input[value="a"]').forEach((input) => input.click()); return true;`);
  await app.waitFor(NO_OVERLAY, { what: 'the quiz to settle' });
}

/**
 * Marks the open quiz with "Mark Now"; returns once the results popup shows the grade (the
 * marking draws it before anything is awaited).
 * @param {App} app
 */
export async function markQuiz(app) {
  const shown = await app.run(`document.getElementById('submit').click();
    return document.querySelector('#popup-qeta-results .gauge-value-text') !== null;`);
  if (!shown) throw new Error('Mark Now did not show the grade');
}

/** The results popup's saving state: score_saving, score_saved, score_not_saved, or null. */
export const SAVE_STATE = 'const line = document.querySelector("#popup-qeta-results .save-status"); return line ? line.dataset.state : null;';

/** An attempt record as marking makes it, told apart by its date. */
export function attemptAt(date, topic = 'Waves') {
  return {
    _numerical_order: 1, _date: date, subject: 'Physics', topic,
    report: { class: 'Form 5', correct: ['q1'], wrong: [], percentage: '100.00', date: new Date(date), time: '0 : 0 : 5', _numerical_order: 1, qns: ['q1'] },
  };
}

/** Dates of the attempts in the active learner's score list (an array, empty when none). */
export const STORED_DATES = 'return getItem("uscore_status_5").then((list) => (Array.isArray(list) ? list.map((a) => a._date) : []))';

/**
 * Whether any automatic backup in the data folder holds an attempt of that date in the active
 * learner's score list.
 */
export function backupHolds(dataDir, date) {
  let names;
  try {
    names = readdirSync(join(dataDir, 'autobackups')).filter((name) => name.endsWith('.json'));
  } catch {
    return false;
  }
  return names.some((name) => {
    try {
      const list = JSON.parse(readFileSync(join(dataDir, 'autobackups', name), 'utf8')).items.uscore_status_5;
      return Array.isArray(list) && list.some((attempt) => attempt._date === date);
    } catch {
      return false;  // a backup being replaced
    }
  });
}

/** Polls check() until it is truthy; fails naming `what` after `timeout` ms. */
export async function waitUntil(check, { timeout = 20000, what }) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

/** True once the start page's libraries are all present. */
export const LIBRARIES_LOADED = `return window.qetaLibrariesLoaded === true || (
  typeof Framework7 === 'function' && typeof Template7 === 'function' &&
  typeof jQuery === 'function' && typeof $ === 'function' && typeof Chart === 'function' &&
  typeof localforage === 'object' && typeof jQuery.fn.dataTable === 'function');`;

function isRunning(pid) {
  try {
    // A zombie has exited; only its parent has not collected it yet.
    return !readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].startsWith('Z');
  } catch {
    return false;
  }
}

/**
 * X11 properties of the program's top-level window, read with xprop as the window manager sees
 * them: the text of WM_NAME, WM_CLASS and WM_NORMAL_HINTS, xwininfo's geometry, and the size of
 * the first window icon ([width, height], or null without one).
 */
export function windowProperties(title = WINDOW_TITLE) {
  const tree = execFileSync('xwininfo', ['-root', '-tree'], { encoding: 'utf8' });
  const line = tree.split('\n').find((l) => l.includes(`"${title}"`) && !/ 10x10\+/.test(l));
  if (!line) throw new Error(`no window titled ${title}`);
  const id = line.trim().split(' ')[0];
  const props = execFileSync('xprop', ['-id', id, 'WM_NAME', 'WM_CLASS', 'WM_NORMAL_HINTS'], {
    encoding: 'utf8',
  });
  const geometry = execFileSync('xwininfo', ['-id', id], { encoding: 'utf8' });
  // Raw numbers: width, height, then pixels of the first icon (xprop's own rendering is empty).
  const icon = execFileSync('xprop', ['-id', id, '-f', '_NET_WM_ICON', '32c', '_NET_WM_ICON'], {
    encoding: 'utf8', maxBuffer: 1 << 26,
  });
  const iconSize = /= (\d+), (\d+),/.exec(icon)?.slice(1, 3).map(Number) ?? null;
  return { props, geometry, iconSize };
}

function hasExited(child) {
  return child.exitCode !== null || child.signalCode !== null;
}
