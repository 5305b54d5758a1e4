// Tries the real program the ways a learner's scores can be lost and counts, per case, the
// attempts tried and the attempts lost, into bench/results/reliability.md. Never passes or fails:
// a lost attempt is a figure in the table (and the run's exit status stays 0).
//
// Usage: xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" node bench/reliability/run.mjs [--quick] [--build build/release]
//
// The full disk and the read-only folder need a tmpfs mount (root); without it they are skipped
// and the table says so. --quick tries each case a few times (a smoke run, minutes not tens).
import { execFileSync, spawn } from 'node:child_process';
import { closeSync, ftruncateSync, mkdirSync, openSync, rmSync, statSync, writeFileSync, writeSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { join, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { setTimeout as sleep } from 'node:timers/promises';

const root = resolve(import.meta.dirname, '../..');
const { values: opts } = parseArgs({
  options: {
    build: { type: 'string', default: process.env.QETA_BUILD_DIR ?? 'build/release' },
    quick: { type: 'boolean', default: false },
    only: { type: 'string' },
  },
});
process.env.QETA_BUILD_DIR = opts.build;
const { App, executable, makeDataDir, removeDataDir, openTopicQuiz, markQuiz, SAVE_STATE, attemptAt, backupHolds, waitUntil } = await import('../../tests/program/harness.js');
const { killTree, waitForExit } = await import('../../tests/program/process-watch.js');
const { mountTmpfs, remount, unmountTmpfs } = await import('../../tests/program/tmpfs.js');

const counts = opts.quick
  ? { kills: 5, terms: 3, twoCopies: 3, damaged: 1, readOnly: 1, fullDisk: 1 }
  : { kills: 50, terms: 20, twoCopies: 10, damaged: 2, readOnly: 3, fullDisk: 3 };

const HOME = 'return typeof window.qetaHomeReady === "number"';
const SCORES = 'return getItem("uscore_status_5").then((list) => (Array.isArray(list) ? list : []))';
const LARGE = 20 * 1024 * 1024;

async function launch(dataDir) {
  const app = await App.launch({ dataDir });
  try {
    await app.waitFor(HOME, { timeout: 120000, what: 'the home page' });
  } catch (error) {
    await app.quit();
    throw error;
  }
  return app;
}

/** Dates of the stored attempts, read in a fresh start of the program (restores included). */
async function storedDates(dataDir) {
  const app = await launch(dataDir);
  try {
    // The start merges the automatic backup back without waiting: let the store settle first.
    await app.run('return qetaStoreIdle().then(() => true)');
    return (await app.run(SCORES)).map((attempt) => attempt._date);
  } finally {
    await app.closeWindow({ timeout: 30000 }).catch(() => app.quit());
  }
}

/** The table's rows, one a case. */
const rows = [];
function report(row) {
  rows.push(row);
  console.log(`${row.name}: tried ${row.tried}, lost ${row.lost}${row.note ? ` (${row.note})` : ''}`);
}

/**
 * Hard kills: a real topic quiz marked, then the program with its web view processes killed
 * (SIGKILL) 0-500 ms after the grade shows. Lost: an attempt the popup had said was saved, gone
 * after a restart. An attempt the popup still said was being saved is counted apart.
 */
async function hardKills(n) {
  const dataDir = makeDataDir();
  let lost = 0;
  let unsavedShown = 0;
  let unsavedGone = 0;
  let savedShown = 0;
  try {
    let app = await launch(dataDir);
    for (let i = 0; i < n; i += 1) {
      const before = (await app.run(SCORES)).length;
      await openTopicQuiz(app);
      const pid = app.pid;
      const delay = Math.round((i * 500) / Math.max(1, n - 1));
      await markQuiz(app);
      const shownAt = Date.now();
      let state = null;
      // Watch the popup until the kill: the last state read is what the learner was told.
      while (Date.now() - shownAt < delay) {
        state = (await app.run(SAVE_STATE).catch(() => state)) ?? state;
        await sleep(Math.min(10, Math.max(0, delay - (Date.now() - shownAt))));
      }
      if (delay === 0 || state === null) state = await app.run(SAVE_STATE).catch(() => state);
      killTree(pid);
      await waitForExit(pid, { timeout: 10000, what: 'the killed program to go' });
      await app.quit();
      app = await launch(dataDir);
      await app.run('return qetaStoreIdle().then(() => true)');
      const after = (await app.run(SCORES)).length;
      const stored = after > before;
      if (state === 'score_saved') {
        savedShown += 1;
        if (!stored) lost += 1;
      } else {
        unsavedShown += 1;
        if (!stored) unsavedGone += 1;
      }
    }
    await app.closeWindow({ timeout: 30000 }).catch(() => app.quit());
  } finally {
    removeDataDir(dataDir);
  }
  report({
    name: 'hard kill 0-500 ms after the grade shows', tried: n, lost,
    note: `${savedShown} killed after "saved" showed; ${unsavedShown} while "saving" showed, of which ${unsavedGone} not stored`,
  });
}

/** SIGTERM while a 20 MB write and a score write are in flight; the score must be stored. */
async function sigterms(n) {
  const dataDir = makeDataDir();
  const dates = [];
  let slow = 0;
  try {
    for (let i = 0; i < n; i += 1) {
      const app = await launch(dataDir);
      try {
        const pid = app.pid;
        const date = 1700000000000 + i;
        dates.push(date);
        await app.run(`setItem('qeta-bench-large', 'x'.repeat(${LARGE}));
          _uscore_status('5', null, arguments[0]); return true;`, attemptAt(date));
        await sleep(Math.round(Math.random() * 200));
        process.kill(pid, 'SIGTERM');
        const waited = await waitForExit(pid, { timeout: 30000, what: 'the program to close after SIGTERM' });
        if (waited > 10000) slow += 1;
      } finally {
        await app.quit();
      }
    }
    const stored = await storedDates(dataDir);
    report({
      name: 'SIGTERM during writes', tried: n, lost: dates.filter((d) => !stored.includes(d)).length,
      note: `a 20 MB write in flight beside each score; ${slow} closes took over 10 s`,
    });
  } finally {
    removeDataDir(dataDir);
  }
}

/** Second copies launched on the data folder while the first saves attempts. */
async function twoCopies(n) {
  const dataDir = makeDataDir();
  const dates = [];
  let refused = 0;
  try {
    const app = await launch(dataDir);
    try {
      for (let i = 0; i < n; i += 1) {
        const second = spawn(executable, ['--data-dir', dataDir], { stdio: ['ignore', 'ignore', 'pipe'] });
        let log = '';
        second.stderr.on('data', (d) => (log += d));
        const exited = new Promise((ok) => second.once('exit', ok));
        // Both save at once: the first copy writes while the second starts up.
        for (let j = 0; j < 5; j += 1) {
          const date = 1710000000000 + i * 10 + j;
          dates.push(date);
          await app.run('_uscore_status("5", null, arguments[0]); return true;', attemptAt(date));
        }
        const code = await Promise.race([exited, sleep(30000).then(() => 'timeout')]);
        if (code === 'timeout') {
          second.kill('SIGKILL');
          throw new Error(`the second copy did not exit within 30 s: ${log}`);
        }
        if (code === 0 && /brought forward|did not answer/.test(log)) refused += 1;
      }
      await app.run('return qetaStoreIdle().then(() => true)');
      await app.closeWindow({ timeout: 30000 });
    } finally {
      await app.quit();
    }
    const stored = await storedDates(dataDir);
    report({
      name: 'two copies saving at once', tried: dates.length, lost: dates.filter((d) => !stored.includes(d)).length,
      note: `${n} second launches during the saves; ${refused} of them left at once`,
    });
  } finally {
    removeDataDir(dataDir);
  }
}

/** Damage patterns of the database file, each made after attempts were stored and closed. */
const DAMAGE = [
  ['header overwritten', (fd) => writeSync(fd, Buffer.alloc(4096, 0x5a), 0, 4096, 0)],
  ['middle overwritten', (fd, size) => writeSync(fd, Buffer.alloc(8192, 0x5a), 0, 8192, Math.max(4096, Math.floor(size / 2)))],
  ['cut to half its length', (fd, size) => ftruncateSync(fd, Math.floor(size / 2))],
];

async function damaged(repeats) {
  let tried = 0;
  let lost = 0;
  let told = 0;
  for (const [what, damage] of DAMAGE) {
    for (let r = 0; r < repeats; r += 1) {
      const dataDir = makeDataDir();
      try {
        const dates = [1720000000000 + tried * 10, 1720000000001 + tried * 10];
        const app = await launch(dataDir);
        try {
          for (const date of dates) await app.run('return _uscore_status("5", null, arguments[0])', attemptAt(date));
          await app.closeWindow({ timeout: 30000 });
        } finally {
          await app.quit();
        }
        const files = execFileSync('find', [join(dataDir, 'databases'), '-name', 'IndexedDB.sqlite3'], { encoding: 'utf8' }).trim().split('\n').filter(Boolean);
        for (const file of files) {
          const fd = openSync(file, 'r+');
          try {
            damage(fd, statSync(file).size);
          } finally {
            closeSync(fd);
          }
        }
        // Told at once; the scores are back in that start or (where the web view keeps the damaged
        // database open after it was moved aside) in the next one.
        const again = await App.launch({ dataDir });
        try {
          const dialog = await again.waitFor('const d = document.querySelector(".dialog.modal-in"); return d ? d.textContent : false', {
            timeout: 60000, what: 'a dialog',
          }).catch(() => '');
          if (/kept aside|cannot be saved/i.test(dialog)) told += 1;
        } finally {
          await again.quit();
        }
        const stored = await storedDates(dataDir);
        tried += dates.length;
        lost += dates.filter((d) => !stored.includes(d)).length;
      } finally {
        removeDataDir(dataDir);
      }
    }
  }
  report({
    name: 'damaged database file', tried, lost,
    note: `${DAMAGE.map(([w]) => w).join(', ')}; ${repeats} each; the learner told in ${told} of ${DAMAGE.length * repeats}`,
  });
}

/**
 * Runs a case in a data folder on a scratch tmpfs of its own, unmounted afterwards; a machine
 * that may not mount one reports the case skipped.
 * @param {string} name the case's name in the table
 * @param {(dataDir: string, mount: string) => Promise<void>} run
 */
async function onScratchMount(name, run) {
  const mount = mountTmpfs('512m');
  if (!mount) {
    report({ name, tried: 0, lost: 0, note: 'skipped: mounting a tmpfs is not allowed here' });
    return;
  }
  try {
    const dataDir = join(mount, 'data');
    mkdirSync(dataDir);
    await run(dataDir, mount);
  } finally {
    unmountTmpfs(mount);
  }
}

/**
 * A full disk under the running program (a file takes every free block of a tmpfs): each
 * attempt saved then must be reported as not saved, kept, and stored once there is room.
 */
async function fullDisk(n) {
  const name = 'full disk (tmpfs)';
  await onScratchMount(name, async (dataDir, mount) => {
    const dates = [];
    let saidNotSaved = 0;
    const filler = join(mount, 'filler');
    const app = await launch(dataDir);
    try {
      for (let i = 0; i < n; i += 1) {
        try {
          execFileSync('dd', ['if=/dev/zero', `of=${filler}`, 'bs=64k'], { stdio: 'pipe' });
        } catch {
          // stopped by the full disk, as meant
        }
        const date = 1730000000000 + i;
        dates.push(date);
        const saved = await app.run('return _uscore_status("5", null, arguments[0])', attemptAt(date));
        if (saved === false) saidNotSaved += 1;
        rmSync(filler, { force: true });
        await app.waitFor(`return getItem("uscore_status_5").then((l) => Array.isArray(l) && l.some((a) => a._date === ${date}))`, {
          timeout: 30000, what: 'the kept attempt to be stored',
        }).catch(() => false);
      }
      await app.closeWindow({ timeout: 30000 });
    } finally {
      await app.quit();
    }
    const stored = await storedDates(dataDir);
    report({ name, tried: n, lost: dates.filter((d) => !stored.includes(d)).length, note: `reported as not saved when made: ${saidNotSaved} of ${n}` });
  });
}

/**
 * A data folder read-only from the start (its mount; root writes through permissions): the
 * learner must be told, each attempt reported as not saved, and every attempt found once the
 * folder can be written again and the program is started anew.
 */
async function readOnly(n) {
  const name = 'read-only data folder';
  await onScratchMount(name, async (dataDir, mount) => {
    const dates = [];
    let saidNotSaved = 0;
    let told = false;
    const first = await launch(dataDir);
    try {
      await first.run('return _uscore_status("5", null, arguments[0])', attemptAt(1739999999999));
      await first.closeWindow({ timeout: 30000 });
    } finally {
      await first.quit();
    }
    remount(mount, 'ro');
    const app = await App.launch({ dataDir });
    try {
      told = await app.waitFor('const d = document.querySelector(".dialog.modal-in"); return d && d.textContent.includes("cannot be saved")',
        { timeout: 60000, what: 'the learner to be told' }).catch(() => false);
      for (let i = 0; i < n; i += 1) {
        const date = 1740000000000 + i;
        dates.push(date);
        if ((await app.run('return _uscore_status("5", null, arguments[0])', attemptAt(date))) === false) saidNotSaved += 1;
      }
      remount(mount, 'rw');
      // Kept writes are tried again every few seconds; the backup goes with them.
      await waitUntil(() => dates.every((d) => backupHolds(dataDir, d)), { timeout: 30000, what: 'the kept attempts in the backup' }).catch(() => false);
      await app.closeWindow({ timeout: 30000 });
    } finally {
      await app.quit();
      try {
        remount(mount, 'rw');
      } catch {
        // already writable
      }
    }
    const stored = await storedDates(dataDir);
    report({
      name, tried: n, lost: dates.filter((d) => !stored.includes(d)).length,
      note: `the learner told at start: ${told ? 'yes' : 'no'}; reported as not saved: ${saidNotSaved} of ${n}; made writable again after the saves`,
    });
  });
}

const cases = {
  kills: () => hardKills(counts.kills),
  terms: () => sigterms(counts.terms),
  twoCopies: () => twoCopies(counts.twoCopies),
  damaged: () => damaged(counts.damaged),
  readOnly: () => readOnly(counts.readOnly),
  fullDisk: () => fullDisk(counts.fullDisk),
};

const loadBefore = loadavg();
const started = Date.now();
for (const [key, run] of Object.entries(cases)) {
  if (opts.only && !opts.only.split(',').includes(key)) continue;
  try {
    await run();
  } catch (error) {
    console.log(error);
    report({ name: key, tried: 0, lost: 0, note: `did not complete: ${String(error.message).split('\n')[0]}` });
  }
}
const loadAfter = loadavg();

const table = [
  '# Reliability',
  '',
  'Written by `bench/reliability/run.mjs`' + (opts.quick ? ' --quick' : '') + '. Lost: an attempt the program',
  'took (and, for the hard kills, said was saved) that is not in the store after a restart.',
  '',
  '| case | tried | lost | notes |',
  '|---|---:|---:|---|',
  ...rows.map((r) => `| ${r.name} | ${r.tried} | ${r.lost} | ${r.note ?? ''} |`),
  '',
  `Machine: ${cpus().length} cores; load average before ${loadBefore.map((l) => l.toFixed(2)).join(' ')}, ` +
    `after ${loadAfter.map((l) => l.toFixed(2)).join(' ')}; ${Math.round((Date.now() - started) / 60000)} min; ${new Date().toISOString().slice(0, 16)} UTC.`,
  '',
];
mkdirSync(join(root, 'bench/results'), { recursive: true });
writeFileSync(join(root, 'bench/results/reliability.md'), table.join('\n'));
console.log(table.join('\n'));
