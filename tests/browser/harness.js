// Shared set-up of the browser tests: a staged front end served over loopback by the bundle
// tool (the host's own request handling, so one implementation is tested), Debian's Chromium
// through playwright-core with a fresh profile per learner, a fixed clock and locale.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const BUILD_DIR = resolve(ROOT, process.env.QETA_BUILD_DIR || 'build/release');
export const FIXTURE_DB = join(ROOT, 'tests/browser/fixtures/db.js');

const BUNDLE_TOOL = join(BUILD_DIR, 'tools/bundle/qeta-bundle');
const PACK_TOOL = join(BUILD_DIR, 'tools/bundle/qeta-bundle-pack');
const CHROMIUM_ARGS = [
  '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--no-first-run', '--disable-quic', '--autoplay-policy=no-user-gesture-required',
];

/** A clock reading that is the same on every machine: 16 Dec 2026, 09:30 local time. */
export const MORNING = new Date(2026, 11, 16, 9, 30, 0);

const cleanups = [];
process.on('exit', () => {
  for (const cleanup of cleanups.splice(0)) {
    try {
      cleanup();
    } catch {
      // best effort on the way out
    }
  }
});

function tempDir(prefix) {
  const dir = mkdtempSync(join(tmpdir(), prefix));
  cleanups.push(() => rmSync(dir, { recursive: true, force: true }));
  return dir;
}

const stageCache = new Map();

/**
 * Stages the front end with a given content database (default: the small fixture) and server
 * address into a temporary folder; the same options give the same folder within a run.
 * @param {{ db?: string, baseUrl?: string }} [options]
 * @returns {string} the stage folder
 */
export function stageWith({ db = FIXTURE_DB, baseUrl = '' } = {}) {
  const cacheKey = `${db}\n${baseUrl}`;
  if (stageCache.has(cacheKey)) return stageCache.get(cacheKey);
  const out = join(tempDir('qeta-stage-'), 'stage');
  execFileSync(process.execPath, [join(ROOT, 'web/build/stage.mjs'), '--out', out, '--db', db, '--base-url', baseUrl], {
    cwd: ROOT,
    stdio: 'inherit',
  });
  stageCache.set(cacheKey, out);
  return out;
}

/** Starts `qeta-bundle [--bundle FILE] serve 0` and reads the address it prints. */
function serveBundle(bundleFile) {
  const args = bundleFile ? ['--bundle', bundleFile, 'serve', '0'] : ['serve', '0'];
  const child = spawn(BUNDLE_TOOL, args, { stdio: ['ignore', 'pipe', 'inherit'] });
  // A test file that ends without closing its server must not leave the tool running.
  cleanups.push(() => child.kill());
  return new Promise((resolveServer, reject) => {
    let seen = '';
    child.stdout.on('data', (chunk) => {
      seen += chunk;
      const match = /serving (http:\/\/127\.0\.0\.1:\d+\/)/.exec(seen);
      if (match) {
        resolveServer({
          url: match[1],
          close: () => new Promise((r) => {
            child.once('exit', r);
            child.kill();
          }),
        });
      }
    });
    child.once('exit', (code) => reject(new Error(`qeta-bundle exited with ${code} before serving`)));
  });
}

/**
 * Serves the front end on loopback through the bundle tool. Without a stage: the bundle built
 * into the tool (the program's own bundle). With a stage folder: that folder packed into a blob
 * and served by the tool.
 * @param {{ stage?: string }} [options]
 * @returns {Promise<{ url: string, close: () => Promise<unknown> }>}
 */
export async function startServer({ stage } = {}) {
  for (const tool of [BUNDLE_TOOL, PACK_TOOL]) {
    if (!existsSync(tool)) throw new Error(`${tool} is not built: build the project first (scripts/setup.sh)`);
  }
  if (!stage) return serveBundle(null);
  const blob = join(tempDir('qeta-blob-'), 'bundle.bin');
  execFileSync(PACK_TOOL, [stage, blob], { stdio: ['ignore', 'ignore', 'inherit'] });
  return serveBundle(blob);
}

/**
 * A learner's browser profile: a persistent Chromium profile folder that survives restarts.
 * @param {{ locale?: string }} [options]
 */
export function newProfile({ locale = 'en-US' } = {}) {
  return { dir: tempDir('qeta-profile-'), locale };
}

/**
 * Starts the application in a fresh browser process on the profile, with the clock fixed at
 * `time` (it then runs only when the test advances it), and waits for the start-up sequence.
 * @param {string} url the served start page's folder
 * @param {{ dir: string, locale: string }} profile
 * @param {{ time?: Date, online?: boolean }} [options]
 */
export async function startApp(url, profile, { time = MORNING } = {}) {
  const context = await chromium.launchPersistentContext(profile.dir, {
    executablePath: '/usr/bin/chromium',
    args: CHROMIUM_ARGS,
    locale: profile.locale,
    viewport: { width: 400, height: 700 },
  });
  // Every request goes through the test process, asking for the bytes as stored (as the
  // program's web view gets them) on a fresh connection; this also keeps Chromium's
  // local-network checks out of the page's calls between loopback ports.
  /** @type {string[]} every address this route has answered, in order (not those a later route takes) */
  const requested = [];
  await context.route('**/*', async (route) => {
    requested.push(route.request().url());
    let response;
    try {
      response = await route.fetch({ headers: { ...route.request().headers(), 'accept-encoding': 'identity', connection: 'close' } });
    } catch {
      // The server is gone or the browser is closing: fail the request as a browser would.
      await route.abort('connectionrefused').catch(() => {});
      return;
    }
    await route.fulfill({ response }).catch(() => {});
  });
  try {
    return { ...(await openStartPage(context, url, time)), requested };
  } catch (err) {
    // A start that fails must not leave the browser running: the test file would never end.
    await context.close().catch(() => {});
    throw err;
  }
}

async function openStartPage(context, url, time) {
  const page = context.pages()[0] || (await context.newPage());
  const errors = [];
  page.on('pageerror', (err) => errors.push(err));
  // Installed a few seconds before `time` so that pausing there is a step forward even when a
  // loaded machine is slow between the two calls. Keep the lead short: a fast-forward of many
  // minutes leaves the framework's taps unanswered.
  await page.clock.install({ time: new Date(time.getTime() - 5000) });
  await page.clock.pauseAt(time);
  await page.goto(`${url}index.html`);
  await waitForStartup(page);
  return {
    page,
    errors,
    /** Advances the page's clock, firing every timer due on the way. */
    advance: (ms) => page.clock.runFor(ms),
    /** Waits until the page's store has no write in flight, then closes the browser. */
    close: async () => {
      await page.evaluate(() => globalThis.qetaStoreIdle()).catch(() => {});
      await context.close();
    },
  };
}

/**
 * Waits until the page logic has run its start-up sequence to its end, then watches the page's
 * store operations and server requests (see pageIdle). Also for a page the test reloads.
 * @param {any} page
 */
export async function waitForStartup(page) {
  await page.waitForFunction(() => globalThis.qetaStartup !== undefined, null, { timeout: 30000 })
    .catch((err) => { throw new Error(`the page logic did not load: ${err.message}`); });
  await page.evaluate(() => globalThis.qetaStartup);
  await page.evaluate(watchActivity);
}

/**
 * Counts the page's store operations and server requests in flight, passing every call on
 * unchanged. A request counts until its reply's body has been read.
 */
function watchActivity() {
  const g = /** @type {any} */ (globalThis);
  if (g.qetaTestActivity) return;
  const activity = { store: 0, requests: 0, sent: 0 };
  g.qetaTestActivity = activity;
  const tracked = (kind, promise) => {
    activity[kind] += 1;
    const done = () => {
      activity[kind] -= 1;
    };
    promise.then(done, done);
    return promise;
  };
  for (const name of ['getItem', 'setItem', 'removeItem']) {
    const call = g.localforage[name];
    g.localforage[name] = function observed(...args) {
      return tracked('store', Promise.resolve(call.apply(this, args)));
    };
  }
  const send = g.fetch;
  g.fetch = function observed(...args) {
    activity.sent += 1;
    let finish;
    tracked('requests', new Promise((resolve) => { finish = resolve; }));
    return send.apply(this, args).then((response) => {
      for (const read of ['text', 'json', 'arrayBuffer', 'blob']) {
        const original = response[read].bind(response);
        response[read] = () => {
          const body = original();
          body.then(finish, finish);
          return body;
        };
      }
      return response;
    }, (err) => {
      finish();
      throw err;
    });
  };
}

/**
 * The signal that nothing more will happen until the clock runs or the learner acts: waits
 * until the page has no store operation and no server request in flight (a request counts until
 * its reply has been read), as seen between two tasks of the page, where a chain of awaits that
 * goes on has already started its next operation. `requests` allows that many to stay open (a
 * server that never answers). Fails naming what is still in flight.
 * @param {{ page: any }} app
 * @param {{ requests?: number, limitMs?: number }} [options]
 * @returns {Promise<number>} how many requests the page has sent since it started
 */
export async function pageIdle(app, { requests = 0, limitMs = 15000 } = {}) {
  const end = Date.now() + limitMs;
  for (;;) {
    const activity = await app.page.evaluate(() => globalThis.qetaTestActivity ?? null);
    if (!activity) throw new Error('the page is not watched: after a reload, call waitForStartup');
    if (activity.store === 0 && activity.requests <= requests) return activity.sent;
    if (Date.now() > end) {
      throw new Error(`the page is still busy after ${limitMs} ms: ${activity.store} store operation(s) and ${activity.requests} request(s) in flight`);
    }
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

/** Reads a store key through the page's own store functions. */
export function storeValue(page, key) {
  return page.evaluate((k) => globalThis.getItem(k), key);
}
