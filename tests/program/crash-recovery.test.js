// The web view's own processes ending under the real program: the page process (a crash, or its
// memory limit) and the network process (which holds the indexed database). The host loads the
// page again and no attempt is lost: one stored before, and one still being saved at the moment.
//
// WebKitWebDriver ends its session when the page's process ends, so the page is not driven after
// the crash: the reload is seen from outside (a new page process, and the reloaded page's start
// writing a new automatic backup), the program is closed by SIGTERM, and a new session reads the
// store.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';

import { App, STORED_DATES, attemptAt, backupHolds, makeDataDir, removeDataDir, waitUntil } from './harness.js';
import { commandName, childrenOf, waitForExit, webkitChild } from './process-watch.js';

const HOME_READY = 'return typeof window.qetaHomeReady === "number"';
const LARGE = 60 * 1024 * 1024;

async function launch(dataDir) {
  const app = await App.launch({ dataDir });
  try {
    await app.waitFor(HOME_READY, { timeout: 60000, what: 'the home page' });
  } catch (error) {
    await app.quit();
    throw error;
  }
  return app;
}

/** The newest `saved` moment among the automatic backups. */
function newestBackupSaved(dataDir) {
  let newest = 0;
  for (const name of readdirSync(join(dataDir, 'autobackups'))) {
    try {
      newest = Math.max(newest, JSON.parse(readFileSync(join(dataDir, 'autobackups', name), 'utf8')).saved);
    } catch {
      // a backup being replaced
    }
  }
  return newest;
}

function webProcessOf(pid) {
  return childrenOf(pid).find((child) => commandName(child) === 'WebKitWebProces');
}

describe('a web view process ending', () => {
  for (const kind of ['WebKitWebProcess', 'WebKitNetworkProcess']) {
    test(`${kind} killed: the page is loaded again and no attempt is lost`, async () => {
      const dataDir = makeDataDir();
      const [stored, saving] = [1700000000000, 1700000000001];
      try {
        const app = await launch(dataDir);
        try {
          assert.equal(await app.run('return _uscore_status("5", null, arguments[0])', attemptAt(stored)), true);
          // The second attempt waits behind a large write (the web view runs the page's store
          // writes in one queue), so it is still being saved when the process goes.
          await app.run(`setItem('qeta-test-large', 'x'.repeat(${LARGE}));
            _uscore_status('5', null, arguments[0]).then((saved) => (window.qetaTestSaved = saved));
            return true;`, attemptAt(saving));
          await waitUntil(() => backupHolds(dataDir, saving), { what: 'the automatic backup to hold the attempt being saved' });
          assert.equal(await app.run('return window.qetaTestSaved === undefined'), true,
            'the attempt is still being saved when the process is killed');
          const pid = app.pid;
          const page = webkitChild(pid, 'WebKitWebProcess');
          const killedAt = Date.now();
          process.kill(webkitChild(pid, kind), 'SIGKILL');
          await waitUntil(() => {
            const now = webProcessOf(pid);
            return now && now !== page;
          }, { timeout: 30000, what: 'a new page process' });
          await waitUntil(() => newestBackupSaved(dataDir) > killedAt,
            { timeout: 60000, what: 'the reloaded page to write its automatic backup' });
          process.kill(pid, 'SIGTERM');
          await waitForExit(pid, { timeout: 30000, what: 'the program to close after SIGTERM' });
        } finally {
          await app.quit();
        }
        const again = await launch(dataDir);
        try {
          await again.run('return qetaStoreIdle().then(() => true)');
          assert.deepEqual(await again.run(STORED_DATES), [stored, saving]);
        } finally {
          await again.quit();
        }
      } finally {
        removeDataDir(dataDir);
      }
    });
  }
});
