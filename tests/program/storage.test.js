// Storage persists in the data folder between runs, and closing the window waits for writes
// still in flight (a write cut off by the window's destruction is lost).
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';

import { App, LIBRARIES_LOADED, makeDataDir, removeDataDir } from './harness.js';

/** Runs steps against a program started on dataDir; the program is always stopped after. */
async function withApp(dataDir, steps) {
  const app = await App.launch({ dataDir });
  try {
    await app.waitFor(LIBRARIES_LOADED, { what: 'every library' });
    return await steps(app);
  } finally {
    await app.quit();
  }
}

describe('storage', () => {
  let dataDir;
  before(() => (dataDir = makeDataDir()));
  after(() => removeDataDir(dataDir));

  test('a stored value survives a restart with the same data folder', async () => {
    await withApp(dataDir, (app) =>
      app.run(`
        localStorage.setItem('qeta-test-local', 'kept');
        return localforage.setItem('qeta-test-indexed', { score: 17, text: 'Ondée' });`),
    );
    assert.ok(readdirSync(dataDir).length > 0, 'the data folder holds the storage');

    const stored = await withApp(dataDir, (app) =>
      app.run(`
        return localforage.getItem('qeta-test-indexed')
          .then((indexed) => [localStorage.getItem('qeta-test-local'), indexed]);`),
    );
    assert.deepEqual(stored, ['kept', { score: 17, text: 'Ondée' }]);
  });

  test('closing the window waits for a large write still in flight', async () => {
    await withApp(dataDir, async (app) => {
      // The page's own store counts its writes; qetaStoreIdle() settles when none is in flight.
      await app.run(`
        setItem('qeta-test-large', 'x'.repeat(20 * 1024 * 1024));  // not awaited
        return true;`);
      await app.closeWindow();
    });
    const length = await withApp(dataDir, (app) =>
      app.run(`return localforage.getItem('qeta-test-large').then((v) => (v ? v.length : null))`),
    );
    assert.equal(length, 20 * 1024 * 1024);
  });

  test('a page whose writes never settle still lets the window close, after the bound', async () => {
    const elapsed = await withApp(dataDir, async (app) => {
      // Kept reachable: WebKit ends a wait on a promise that nothing references any more.
      await app.run(`
        window.qetaStuckWrite = new Promise(() => {});
        window.qetaStoreIdle = () => window.qetaStuckWrite;
        return true;`);
      return app.closeWindow({ timeout: 30000 });
    });
    assert.ok(elapsed >= 9000 && elapsed < 20000, `closed after ${elapsed} ms`);
  });
});
