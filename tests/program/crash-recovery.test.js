// The web view's own processes ending under the real program: the page process (a crash, or its
// memory limit) and the network process (which holds the indexed database). The program recovers
// and no attempt is lost: one stored before, and one still being saved at the moment.
//
// WebKitWebDriver ends its session when either process ends ("page crash or hang"), even when the
// page lives on, so the page is not driven afterwards: the recovery is seen from outside (new
// processes, the reloaded page writing a new automatic backup), the program is closed by SIGTERM,
// and a new session reads the store.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync, rmSync } from 'node:fs';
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

/** The program's child of that kind, if any (/proc cuts command names at 15 characters). */
function childOf(pid, kind) {
  return childrenOf(pid).find((child) => commandName(child) === kind.slice(0, 15));
}

// Either way the page is loaded again, whose start merges the automatic backup back into the
// store: the host reloads it in a new page process when that one ends (seen from outside: only
// the reloaded page can write a backup after the kill, once it has merged); the page reloads
// itself when its store's connection is lost with the network process (only a reload connects
// again), after writing a backup, so there the next start may be the one that merges.
const ENDINGS = [
  ['WebKitWebProcess', 'the page is loaded again', (pid, before) => {
    const page = childOf(pid, 'WebKitWebProcess');
    return page && page !== before.page;
  }],
  ['WebKitNetworkProcess', 'the page is loaded again on a new network process', (pid, before) => {
    const network = childOf(pid, 'WebKitNetworkProcess');
    assert.equal(childOf(pid, 'WebKitWebProcess'), before.page, 'the page process is the same');
    return network && network !== before.network;
  }],
];

describe('a web view process ending', () => {
  for (const [kind, outcome, recovered] of ENDINGS) {
    test(`${kind} killed: ${outcome}, and no attempt is lost`, async () => {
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
          const before = { page: webkitChild(pid, 'WebKitWebProcess'), network: webkitChild(pid, 'WebKitNetworkProcess') };
          const killedAt = Date.now();
          process.kill(before[kind === 'WebKitWebProcess' ? 'page' : 'network'], 'SIGKILL');
          await waitUntil(() => recovered(pid, before), { timeout: 30000, what: `${outcome} after ${kind} ended` });
          await waitUntil(() => newestBackupSaved(dataDir) > killedAt,
            { timeout: 60000, what: 'a backup written after the kill' });
          // The close waits for the page's writes, kept ones included.
          process.kill(pid, 'SIGTERM');
          await waitForExit(pid, { timeout: 30000, what: 'the program to close after SIGTERM' });
        } finally {
          await app.quit();
        }
        // Without the backups the next start restores nothing: the store itself must hold both.
        if (kind === 'WebKitWebProcess') rmSync(join(dataDir, 'autobackups'), { recursive: true, force: true });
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
