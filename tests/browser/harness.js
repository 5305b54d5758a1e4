// Shared set-up of the browser tests: a staged front end served over loopback (by the bundle
// tool, or a small static server with the same fallbacks until that tool is built), Debian's
// Chromium through playwright-core with a fresh profile per learner, a fixed clock and locale.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, extname, join, resolve } from 'node:path';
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

const MEDIA_TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml', '.png': 'image/png', '.jpg': 'image/jpeg', '.jpeg': 'image/jpeg', '.mp3': 'audio/mpeg',
  '.woff2': 'font/woff2', '.woff': 'font/woff', '.ttf': 'font/ttf', '.eot': 'application/vnd.ms-fontobject',
  '.json': 'application/json', '.txt': 'text/plain; charset=utf-8',
};

/** The request path resolved with the host's fallbacks: as is, ".html", "/index.html", "index.html". */
function resolveInStage(stage, url) {
  let path = decodeURIComponent(url.split(/[?#]/)[0]);
  if (!path.startsWith('/')) path = `/${path}`;
  for (const candidate of [path, `${path}.html`, `${path.replace(/\/$/, '')}/index.html`, '/index.html']) {
    const file = join(stage, candidate);
    if (file.startsWith(stage) && existsSync(file) && statSync(file).isFile()) return file;
  }
  return null;
}

/** Fallback while the bundle tool is not built: a static server over a stage folder. */
function serveStage(stage) {
  return new Promise((resolveServer) => {
    const server = createServer((request, response) => {
      const file = resolveInStage(stage, request.url || '/');
      if (!file) {
        response.writeHead(404, { 'content-type': 'text/plain' }).end('not found\n');
        return;
      }
      const type = MEDIA_TYPES[extname(file).toLowerCase()] || 'application/octet-stream';
      response.writeHead(200, { 'content-type': type, 'cache-control': 'no-store' }).end(readFileSync(file));
    });
    server.listen(0, '127.0.0.1', () => {
      const { port } = /** @type {import('node:net').AddressInfo} */ (server.address());
      resolveServer({ url: `http://127.0.0.1:${port}/`, close: () => new Promise((r) => server.close(r)) });
    });
  });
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

/** Whether the built bundle tools exist in the build folder. */
export function bundleToolsBuilt() {
  return existsSync(BUNDLE_TOOL) && existsSync(PACK_TOOL);
}

/**
 * Serves the front end on loopback. Without a stage: the bundle built into the tool (the
 * program's own bundle). With a stage folder: that folder packed into a blob and served by the
 * tool. Falls back to a static server while the tool is not built.
 * @param {{ stage?: string }} [options]
 * @returns {Promise<{ url: string, close: () => Promise<unknown> }>}
 */
export async function startServer({ stage } = {}) {
  if (bundleToolsBuilt()) {
    if (!stage) return serveBundle(null);
    const blob = join(tempDir('qeta-blob-'), 'bundle.bin');
    execFileSync(PACK_TOOL, [stage, blob], { stdio: ['ignore', 'ignore', 'inherit'] });
    return serveBundle(blob);
  }
  const builtStage = join(BUILD_DIR, 'stage');
  const fallback = stage || (existsSync(join(builtStage, 'assets/js/db.js')) ? builtStage : stageWith());
  return serveStage(fallback);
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
  if (bundleToolsBuilt()) {
    // Every request goes through the test process, asking for the bytes as stored (as the
    // program's web view gets them) on a fresh connection; this also keeps Chromium's
    // local-network checks out of the page's calls between loopback ports.
    await context.route('**/*', async (route) => {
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
  }
  try {
    return await openStartPage(context, url, time);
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
  await page.waitForFunction(() => globalThis.qetaStartup !== undefined);
  await page.evaluate(() => globalThis.qetaStartup);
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

/** Reads a store key through the page's own store functions. */
export function storeValue(page, key) {
  return page.evaluate((k) => globalThis.getItem(k), key);
}
