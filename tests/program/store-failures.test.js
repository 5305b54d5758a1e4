// The store failing under a running program: a full disk, a damaged database file. A score is never lost without the learner being told, and comes back when it
// can.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, openSync, readFileSync, readdirSync, rmSync, writeSync, closeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { App, makeDataDir, removeDataDir } from './harness.js';

const HOME_READY = 'return typeof window.qetaHomeReady === "number"';

/** An attempt record as marking makes it. */
export function attemptAt(date, topic = 'Waves') {
  return {
    _numerical_order: 1, _date: date, subject: 'Physics', topic,
    report: { class: 'Form 5', correct: ['q1'], wrong: [], percentage: '100.00', date: new Date(date), time: '0 : 0 : 5', _numerical_order: 1, qns: ['q1'] },
  };
}

const STORED_DATES = 'return getItem("uscore_status_5").then((list) => (Array.isArray(list) ? list.map((a) => a._date) : list))';

async function withApp(dataDir, steps) {
  const app = await App.launch({ dataDir });
  try {
    await app.waitFor(HOME_READY, { timeout: 60000, what: 'the home page' });
    return await steps(app);
  } finally {
    await app.quit();
  }
}

/** Mounts a tmpfs of `size` at a new folder; null where mounting is not allowed. */
function mountTmpfs(size) {
  const dir = mkdtempSync(join(tmpdir(), 'qeta-tmpfs-'));
  try {
    execFileSync('mount', ['-t', 'tmpfs', '-o', `size=${size}`, 'tmpfs', dir], { stdio: 'pipe' });
    return dir;
  } catch {
    rmSync(dir, { recursive: true, force: true });
    return null;
  }
}

function usedKiB(dir) {
  const line = execFileSync('df', ['-k', '--output=used', dir], { encoding: 'utf8' }).trim().split('\n')[1];
  return Number(line);
}

describe('a full disk', () => {
  let mount;
  before(() => (mount = mountTmpfs('512m')));
  after(() => {
    if (mount) {
      execFileSync('umount', ['-l', mount]);
      rmSync(mount, { recursive: true, force: true });
    }
  });

  test('a score written to a full disk is kept, said, and stored once there is room', async (t) => {
    if (!mount) return t.skip('mounting a tmpfs is not allowed here');
    const dataDir = join(mount, 'data');
    mkdirSync(dataDir);
    await withApp(dataDir, async (app) => {
      // Leave no room: the disk's size becomes what is in use now.
      execFileSync('mount', ['-o', `remount,size=${usedKiB(mount) + 4}k`, mount]);
      const saved = await app.run('return _uscore_status("5", null, arguments[0])', attemptAt(1700000000000));
      assert.equal(saved, false, 'the write is reported as not stored');
      execFileSync('mount', ['-o', 'remount,size=512m', mount]);
      // Kept writes are tried again every few seconds.
      const dates = await app.waitFor(`${STORED_DATES.replace('return ', 'return ')}.then((d) => Array.isArray(d) && d.includes(1700000000000) && d)`,
        { timeout: 20000, what: 'the kept score to be stored' });
      assert.deepEqual(dates.filter((d) => d === 1700000000000), [1700000000000], 'stored once');
    });
  });
});

describe('a damaged database file', () => {
  let dataDir;
  before(() => (dataDir = makeDataDir()));
  after(() => removeDataDir(dataDir));

  test('is moved aside, the learner is told, and the scores come back from the automatic backup', async () => {
    await withApp(dataDir, async (app) => {
      assert.equal(await app.run('return _uscore_status("5", null, arguments[0])', attemptAt(1700000000000)), true);
      await app.closeWindow();
    });
    assert.ok(readdirSync(join(dataDir, 'autobackups')).length > 0, 'an automatic backup was written');
    const store = execFileSync('find', [join(dataDir, 'databases'), '-name', 'IndexedDB.sqlite3*'], { encoding: 'utf8' }).trim().split('\n');
    for (const file of store) {
      const fd = openSync(file, 'r+');
      writeSync(fd, Buffer.alloc(4096, 0x5a), 0, 4096, 0);
      closeSync(fd);
    }
    await withApp(dataDir, async (app) => {
      const told = await app.waitFor('const d = document.querySelector(".dialog.modal-in"); return d && d.textContent.includes("kept aside") && d.textContent',
        { what: 'the learner to be told of the store moved aside' });
      assert.match(told, /indexeddb-damaged-\d{8}-\d{6}/);
      assert.deepEqual(await app.waitFor(`${STORED_DATES}.then((d) => Array.isArray(d) && d)`, { what: 'the restored scores' }), [1700000000000]);
    });
    const kept = readdirSync(join(dataDir, 'databases')).filter((name) => name.startsWith('indexeddb-damaged-'));
    assert.equal(kept.length, 1, 'the damaged store is kept');
    assert.equal(readFileSync(store[0].replace('/indexeddb/', `/${kept[0]}/`)).subarray(0, 4).toString(), 'ZZZZ');
  });
});
