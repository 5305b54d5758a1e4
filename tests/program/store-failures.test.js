// The store failing under a running program: a full disk, a read-only data folder, a damaged
// database file. A score is never lost without the learner being told, and comes back when it can.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, openSync, readFileSync, readdirSync, readlinkSync, rmSync, statSync, truncateSync, writeSync, closeSync } from 'node:fs';
import { join } from 'node:path';
import { after, afterEach, before, beforeEach, describe, test } from 'node:test';

import { mountTmpfs, remount, unmountTmpfs } from './tmpfs.js';
import { App, LIBRARIES_LOADED, STORED_DATES, attemptAt, backupHolds, makeDataDir, removeDataDir, waitUntil } from './harness.js';

const HOME_READY = 'return typeof window.qetaHomeReady === "number"';

async function withApp(dataDir, steps) {
  const app = await App.launch({ dataDir });
  try {
    await app.waitFor(HOME_READY, { timeout: 60000, what: 'the home page' });
    return await steps(app);
  } finally {
    await app.quit();
  }
}

/** Whether any process holds a file under dir open (the program's processes linger a moment). */
function openUnder(dir) {
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    let fds;
    try {
      fds = readdirSync(`/proc/${pid}/fd`);
    } catch {
      continue;
    }
    for (const fd of fds) {
      try {
        if (readlinkSync(`/proc/${pid}/fd/${fd}`).startsWith(`${dir}/`)) return true;
      } catch {
        // closed meanwhile
      }
    }
  }
  return false;
}

describe('a folder that stops taking writes', () => {
  let mount;
  beforeEach(() => (mount = mountTmpfs('512m')));
  afterEach(() => {
    if (mount) unmountTmpfs(mount);
  });

  test('a score written to a full disk is kept, said, and stored once there is room', async (t) => {
    if (!mount) return t.skip('mounting a tmpfs is not allowed here');
    const dataDir = join(mount, 'full');
    mkdirSync(dataDir);
    const filler = join(mount, 'filler');
    await withApp(dataDir, async (app) => {
      // Leave no room: a file takes every free block.
      try {
        execFileSync('dd', ['if=/dev/zero', `of=${filler}`, 'bs=64k'], { stdio: 'pipe' });
      } catch (error) {
        assert.match(String(error.stderr), /No space left/, 'the filler stopped at a full disk');
      }
      const saved = await app.run('return _uscore_status("5", null, arguments[0])', attemptAt(1700000000000));
      assert.equal(saved, false, 'the write is reported as not stored');
      rmSync(filler);
      // Kept writes are tried again every few seconds.
      const dates = await app.waitFor(`${STORED_DATES}.then((d) => Array.isArray(d) && d.includes(1700000000000) && d)`,
        { timeout: 20000, what: 'the kept score to be stored' });
      assert.deepEqual(dates.filter((d) => d === 1700000000000), [1700000000000], 'stored once');
    });
  });

  // Root writes to a read-only folder all the same: the folder is made read-only by its mount,
  // between runs (a mount with files open for writing cannot be made read-only). A store closed
  // cleanly still opens for reading there; each write fails, and is said in the results popup.
  test('a read-only data folder: a score made then is reported as not saved and comes back once the folder can be written', async (t) => {
    if (!mount) return t.skip('mounting a tmpfs is not allowed here');
    const dataDir = join(mount, 'read-only');
    mkdirSync(dataDir);
    await withApp(dataDir, async (app) => {
      assert.equal(await app.run('return _uscore_status("5", null, arguments[0])', attemptAt(1700000000000)), true);
      await app.closeWindow();
    });
    await waitUntil(() => !openUnder(mount), { what: 'every process of the first run to close its files' });
    remount(mount, 'ro');
    const app = await App.launch({ dataDir });
    try {
      await app.waitFor(LIBRARIES_LOADED, { what: 'every library' });
      assert.equal(await app.run('return _uscore_status("5", null, arguments[0])', attemptAt(1700000000001)), false);
      remount(mount, 'rw');
      await waitUntil(() => backupHolds(dataDir, 1700000000001), { what: 'the kept score to reach the automatic backup' });
      await app.closeWindow();
    } finally {
      await app.quit();
    }
    const dates = await withApp(dataDir, async (again) => {
      await again.run('return qetaStoreIdle().then(() => true)');
      return again.run(STORED_DATES);
    });
    assert.deepEqual(dates, [1700000000000, 1700000000001]);
  });
});

/** Damage done to the closed store's files: every file's first page, or the database cut short. */
const DAMAGE = [
  ['its first page overwritten', (files) => {
    for (const file of files) {
      const fd = openSync(file, 'r+');
      writeSync(fd, Buffer.alloc(4096, 0x5a), 0, 4096, 0);
      closeSync(fd);
    }
  }],
  // Opens, and reads the first key, fine: only walking the records fails.
  ['the database cut to half its length', (files) => {
    const file = files.find((name) => name.endsWith('.sqlite3'));
    truncateSync(file, Math.floor(statSync(file).size / 2));
  }],
];

describe('a damaged database file', () => {
  for (const [what, damage] of DAMAGE) {
    test(`${what}: the learner told, the store moved aside, and the scores back from the automatic backup`, async () => {
      const dataDir = makeDataDir();
      try {
        await withApp(dataDir, async (app) => {
          assert.equal(await app.run('return _uscore_status("5", null, arguments[0])', attemptAt(1700000000000)), true);
          await app.closeWindow();
        });
        assert.ok(readdirSync(join(dataDir, 'autobackups')).length > 0, 'an automatic backup was written');
        const store = execFileSync('find', [join(dataDir, 'databases'), '-name', 'IndexedDB.sqlite3*'], { encoding: 'utf8' }).trim().split('\n');
        damage(store);
        const main = store.find((name) => name.endsWith('.sqlite3'));
        const damaged = readFileSync(main);
        // Told at once; the scores are back in this start or, where the web view keeps the damaged
        // database open after it was moved aside, in the next one.
        const app = await App.launch({ dataDir });
        try {
          const told = await app.waitFor(`const d = document.querySelector(".dialog.modal-in");
            return d && /kept aside|cannot be saved/.test(d.textContent) && d.textContent`, { timeout: 60000, what: 'the learner to be told of the damaged store' });
          if (/kept aside/.test(told)) assert.match(told, /indexeddb-damaged-\d{8}-\d{6}/);
        } finally {
          await app.quit();
        }
        const dates = await withApp(dataDir, async (again) => {
          await again.run('return qetaStoreIdle().then(() => true)');
          return again.run(STORED_DATES);
        });
        assert.deepEqual(dates, [1700000000000]);
        const kept = readdirSync(join(dataDir, 'databases')).filter((name) => name.startsWith('indexeddb-damaged-'));
        assert.equal(kept.length, 1, 'the damaged store is kept');
        assert.ok(readFileSync(main.replace('/indexeddb/', `/${kept[0]}/`)).equals(damaged), 'kept as it was found');
      } finally {
        removeDataDir(dataDir);
      }
    });
  }
});
