// The learner's scores, kept until stored and backed up by the host: score writes go through kept
// writes (a failed one is kept, said, and written when the store works again), every stored or
// kept change is followed by an automatic backup in the data folder, a start merges the newest
// backup back into the store, and a store that cannot be opened is moved aside and made anew.
import { createKeptWrites } from './kept-writes.js';
import { getItem, setItem, serialiseKey, trackWrite, addIdleHook, storeOpens, onStoreLost } from './store.js';
import { isBackedUp, backupText, readBackup, mergeBackedUp } from '../lib/score-autobackup.js';
import { _lang_switcher } from './lang.js';
import { shell } from './shell.js';

/** sessionStorage key: the store was moved aside before this load (survives the reload). */
const SET_ASIDE_KEY = 'qeta-store-set-aside';

/** @returns {{ invoke: (name: string, args?: object) => Promise<any> } | null} */
function host() {
  const bridge = /** @type {any} */ (globalThis).qetaHost;
  return bridge && typeof bridge.invoke === 'function' ? bridge : null;
}

/** Last value known to be stored for each backed-up key (what the backup is made from). */
const known = new Map();

export const keptWrites = createKeptWrites(
  { getItem, setItem, serialise: serialiseKey },
  { stored: (key, value) => known.set(key, value) },
);
addIdleHook(() => keptWrites.flushAll());

let backupRunning = false;
let backupAgain = false;
/** The last backup failed (e.g. a folder not writable yet): tried again with each kept retry. */
let backupFailed = false;
/** The backup write in flight (a reload waits for it). */
let backupDone = Promise.resolve();

/** Settles once no backup write is in flight or queued. */
function backupsWritten() {
  return backupRunning ? backupDone.then(backupsWritten) : Promise.resolve();
}

/** The backup text: every backed-up key as stored, with its kept changes applied. */
function currentBackup() {
  const items = {};
  for (const key of new Set([...known.keys(), ...keptWrites.keys()])) {
    items[key] = keptWrites.applyKept(key, known.has(key) ? known.get(key) : null);
  }
  return backupText(items, Date.now());
}

/** Writes the automatic backup through the host; one at a time, the newest state last. */
export function scheduleBackup() {
  const bridge = host();
  if (!bridge) return;
  if (backupRunning) {
    backupAgain = true;
    return;
  }
  backupRunning = true;
  backupAgain = false;
  backupDone = trackWrite(bridge.invoke('autobackup_write', { text: currentBackup() }))
    .then(() => {
      backupFailed = false;
    }, (err) => {
      backupFailed = true;
      console.log('automatic backup', err);
    })
    .finally(() => {
      backupRunning = false;
      if (backupAgain) scheduleBackup();
    });
}

/**
 * Applies change to a backed-up key's stored value, keeping it until stored. The automatic backup
 * is written at once with the change in it, and again once the store has answered: the web view
 * runs every store write of the page in one queue, so a score can wait seconds behind a large
 * write (or be cut off with it by a kill or a crash), while the host's backup takes milliseconds
 * and a start merges it back.
 * @param {string} key
 * @param {(stored: any) => any} change
 * @returns {Promise<boolean>} whether the change is stored
 */
export function keepChange(key, change) {
  const stored = keptWrites.change(key, change);
  if (!isBackedUp(key)) return stored;
  scheduleBackup();
  return stored.finally(scheduleBackup);
}

// The web view's storage process ended under the page: its store cannot connect again until the
// page is loaded anew. Kept scores are in the automatic backup (written before each store write),
// which the new load merges back.
onStoreLost(() => {
  console.log('the store connection was lost; loading the page again');
  scheduleBackup();
  backupsWritten().then(() => location.reload());
});

let lastKept = 0;
keptWrites.listen((count) => {
  // Said once, when the last kept score is finally stored.
  if (lastKept > 0 && count === 0) toast(_lang_switcher('scores_saved_later'));
  lastKept = count;
  // A store that stays broken for this run still lets the kept scores reach the backup, which the
  // next start merges back, as soon as the folder takes writes.
  if (count > 0 && backupFailed) scheduleBackup();
});

function toast(text) {
  try {
    shell.app.toast.create({ text, closeTimeout: 6000, closeButton: true }).open();
  } catch (err) {
    console.log(text, err);
  }
}

function tell(text) {
  try {
    shell.app.dialog.alert(text, 'Qeta Zudadir');
  } catch (err) {
    console.log(text, err);
  }
}

/**
 * Opens the store at start-up. A store that cannot be opened is moved aside by the host (kept,
 * dated) and the page loaded again on a new one; if that is not possible, or the new one cannot be
 * opened either, the learner is told that scores cannot be saved.
 * @param {{ damaged?: boolean }} [options] damaged: the store opened but a read of it failed
 * @returns {Promise<'ok' | 'reloading' | 'unavailable'>}
 */
export async function openStore({ damaged = false } = {}) {
  if (!damaged && (await storeOpens())) return 'ok';
  const bridge = host();
  let alreadyTried = false;
  try {
    alreadyTried = sessionStorage.getItem(SET_ASIDE_KEY) !== null;
  } catch {
    alreadyTried = true;
  }
  if (bridge && !alreadyTried) {
    try {
      const { kept } = await bridge.invoke('store_set_aside');
      sessionStorage.setItem(SET_ASIDE_KEY, String(kept));
      location.reload();
      return 'reloading';
    } catch (err) {
      console.log('the store could not be moved aside', err);
    }
  }
  tell(_lang_switcher('store_unavailable'));
  return 'unavailable';
}

/**
 * Brings the store up to date with the newest automatic backup (every stored attempt kept, the
 * missing ones added) and remembers what is stored for the next backups. After a store was
 * moved aside the learner is told what happened.
 * @returns {Promise<number>} keys the backup added to
 */
export async function restoreFromBackup() {
  let setAside = null;
  try {
    setAside = sessionStorage.getItem(SET_ASIDE_KEY);
    sessionStorage.removeItem(SET_ASIDE_KEY);
  } catch {
    setAside = null;
  }
  const forage = /** @type {any} */ (globalThis).localforage;
  try {
    const keys = forage ? await forage.keys() : [];
    for (const key of keys.filter(isBackedUp)) {
      const value = await getItem(key);
      if (value !== undefined && !known.has(key)) known.set(key, value);
    }
  } catch (err) {
    console.log('reading the stored scores', err);
  }
  const bridge = host();
  let restored = 0;
  if (bridge) {
    try {
      const latest = await bridge.invoke('autobackup_read');
      const backup = latest ? readBackup(latest.text) : null;
      const merges = Object.entries(backup ? backup.items : {}).map(([key, value]) => {
        let added = false;
        return keepChange(key, (stored) => {
          const next = mergeBackedUp(key, stored, value);
          added = next !== stored;
          return next;
        }).then(() => {
          if (added) restored += 1;
        });
      });
      await Promise.all(merges);
    } catch (err) {
      console.log('reading the automatic backup', err);
    }
  }
  if (setAside !== null) tell(_lang_switcher('store_set_aside', setAside));
  scheduleBackup();
  return restored;
}
