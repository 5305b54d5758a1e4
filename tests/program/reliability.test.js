// The ways a session ends or a second copy starts, tried on the real program: a signal takes the
// same bounded close as the close button (a write in flight is kept), a hard kill loses no
// attempt the learner was told is saved nor one the automatic backup holds, and a second launch
// on the same data folder leaves the first copy running and exits.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { after, before, describe, test } from 'node:test';

import {
  App, LIBRARIES_LOADED, STORED_DATES, attemptAt, backupHolds, executable, makeDataDir, markQuiz,
  openTopicQuiz, removeDataDir, waitUntil,
} from './harness.js';
import { killTree, waitForExit, isRunning } from './process-watch.js';
import { startDisplay } from './own-display.js';

const LARGE = 20 * 1024 * 1024;

async function withApp(dataDir, steps, { display } = {}) {
  // The driver starts the program with its own environment, taken when it is spawned.
  const shared = process.env.DISPLAY;
  if (display) process.env.DISPLAY = display;
  let app;
  try {
    app = await App.launch({ dataDir });
  } finally {
    process.env.DISPLAY = shared;
  }
  try {
    await app.waitFor(LIBRARIES_LOADED, { what: 'every library' });
    return await steps(app);
  } finally {
    await app.quit();
  }
}

describe('session end', () => {
  let dataDir;
  before(() => (dataDir = makeDataDir()));
  after(() => removeDataDir(dataDir));

  for (const signal of ['SIGTERM', 'SIGHUP']) {
    test(`${signal} during a large write closes after the write is stored`, async () => {
      const key = `qeta-test-${signal}`;
      await withApp(dataDir, async (app) => {
        const pid = app.pid;
        await app.run(`setItem(arguments[0], 'x'.repeat(${LARGE})); return true;`, key);
        process.kill(pid, signal);
        await waitForExit(pid, { timeout: 20000, what: `the program to close after ${signal}` });
      });
      const length = await withApp(dataDir, (app) =>
        app.run('return localforage.getItem(arguments[0]).then((v) => (v ? v.length : null))', key),
      );
      assert.equal(length, LARGE);
    });
  }

  // The page process holds a display connection of its own: without the program's extension in
  // it, that process ended with the display and took the write along.
  test('losing the display during a large write closes after the write is stored', async () => {
    const display = await startDisplay();
    try {
      await withApp(dataDir, async (app) => {
        const pid = app.pid;
        await app.run(`setItem('qeta-test-display', 'x'.repeat(${LARGE})); return true;`);
        await display.stop();
        await waitForExit(pid, { timeout: 20000, what: 'the program to close after losing its display' });
      }, { display: display.name });
    } finally {
      await display.stop();
    }
    const length = await withApp(dataDir, (app) =>
      app.run('return localforage.getItem("qeta-test-display").then((v) => (v ? v.length : null))'),
    );
    assert.equal(length, LARGE);
  });
});

describe('hard kills', () => {
  const HOME_READY = 'return typeof window.qetaHomeReady === "number"';

  /** Kills the program and its web view processes at once, then reads the store in a new start. */
  async function killThenRead(dataDir, app) {
    const pid = app.pid;
    killTree(pid);
    await waitForExit(pid, { timeout: 10000, what: 'the killed program to go' });
    await app.quit();
    const again = await App.launch({ dataDir });
    try {
      await again.waitFor(HOME_READY, { timeout: 60000, what: 'the home page after the kill' });
      await again.run('return qetaStoreIdle().then(() => true)');
      return await again.run(STORED_DATES);
    } finally {
      await again.quit();
    }
  }

  test('killed once the results popup says the score is saved: the attempt is there', async () => {
    const dataDir = makeDataDir();
    try {
      const app = await App.launch({ dataDir });
      await app.waitFor(HOME_READY, { timeout: 60000, what: 'the home page' });
      await openTopicQuiz(app);
      await markQuiz(app);
      await app.waitFor('return document.querySelector(\'#popup-qeta-results .save-status[data-state="score_saved"]\') !== null',
        { what: 'the popup to say saved' });
      assert.equal((await killThenRead(dataDir, app)).length, 1);
    } finally {
      removeDataDir(dataDir);
    }
  });

  test('killed while an attempt waits behind a large write: it comes back from the automatic backup', async () => {
    const dataDir = makeDataDir();
    try {
      const app = await App.launch({ dataDir });
      await app.waitFor(HOME_READY, { timeout: 60000, what: 'the home page' });
      await app.run(`setItem('qeta-test-large', 'x'.repeat(${LARGE * 3}));
        _uscore_status('5', null, arguments[0]).then((saved) => (window.qetaTestSaved = saved));
        return true;`, attemptAt(1700000000000));
      await waitUntil(() => backupHolds(dataDir, 1700000000000), { what: 'the automatic backup to hold the attempt' });
      assert.equal(await app.run('return window.qetaTestSaved === undefined'), true, 'the attempt is not stored yet when killed');
      assert.deepEqual(await killThenRead(dataDir, app), [1700000000000]);
    } finally {
      removeDataDir(dataDir);
    }
  });
});

describe('one copy per data folder', () => {
  let dataDir;
  before(() => (dataDir = makeDataDir()));
  after(() => removeDataDir(dataDir));

  test('a second launch exits at once with success and the first copy keeps running', async () => {
    await withApp(dataDir, async (app) => {
      const pid = app.pid;
      const second = spawn(executable, ['--data-dir', dataDir], { stdio: ['ignore', 'ignore', 'pipe'] });
      let log = '';
      second.stderr.on('data', (d) => (log += d));
      const started = Date.now();
      const code = await new Promise((ok, fail) => {
        second.once('exit', ok);
        setTimeout(() => fail(new Error(`the second copy did not exit within 10 s: ${log}`)), 10000).unref();
      });
      assert.equal(code, 0, log);
      assert.ok(Date.now() - started < 5000, `the second copy took ${Date.now() - started} ms`);
      assert.match(log, /brought forward/);
      assert.ok(isRunning(pid), 'the first copy is still running');
      assert.equal(await app.run('return document.title.length > 0 && typeof setItem === "function"'), true);
    });
  });
});
