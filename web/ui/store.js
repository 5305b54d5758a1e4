// The key-value store over localForage: reads and writes that never throw, the profile-list
// side effects run one at a time, and a count of writes in flight for a clean shutdown. Every
// write is told to the start marker (start-marker.js), which lets a start skip rewriting content
// the store already holds.
import { appendToProfileList, refreshProfileList } from '../lib/profiles.js';
import { createStartMarker, CONTENT_MARKER_KEY } from './start-marker.js';

export { CONTENT_MARKER_KEY } from './start-marker.js';

/**
 * @typedef {object} Backend the subset of localForage the store uses
 * @property {(key: string) => Promise<any>} getItem
 * @property {(key: string, value: any) => Promise<any>} setItem
 * @property {(key: string) => Promise<void>} removeItem
 */

/**
 * Creates the store functions over a backend.
 * @param {() => Backend} backendOf returns the backend (read lazily, so the library may load later)
 * @param {(...args: any[]) => void} [log] where store errors go
 */
export function createStore(backendOf, log = (...args) => console.log(...args)) {
  const memory = createKeptValues();
  let pending = 0;
  /** @type {Set<() => void>} told once when the store's connection is gone for this page */
  const lostListeners = new Set();
  let lost = false;
  /** WebKit's words when its storage process ended under the page: only a reload connects again. */
  function noteError(err) {
    if (lost || !err || !/connection to indexed database server lost/i.test(String(err.message))) return;
    lost = true;
    for (const listener of lostListeners) {
      try {
        listener();
      } catch (listenerError) {
        log('store lost listener', listenerError);
      }
    }
  }
  let idleWaiters = [];
  /** @type {Map<string, Promise<unknown>>} tail of the read-modify-write queue of each key */
  const queues = new Map();
  // Told of every write before it is made (the functions it uses are declared below).
  const marker = createStartMarker({ getItem, write, rawSet, rawRemove, serialise });
  const { noteWrite } = marker;
  function track(promise) {
    pending += 1;
    const settle = () => {
      pending -= 1;
      if (pending === 0) {
        const waiters = idleWaiters;
        idleWaiters = [];
        waiters.forEach((resolve) => resolve());
      }
    };
    promise.then(settle, settle);
    return promise;
  }

  /** Runs task after every earlier task of the same key has finished (success or not). */
  function serialise(key, task) {
    const previous = queues.get(key) || Promise.resolve();
    const next = previous.then(task, task);
    const tail = next.catch(() => {});
    queues.set(key, tail);
    tail.then(() => {
      if (queues.get(key) === tail) queues.delete(key);
    });
    return track(next);
  }

  function rawRemove(key) {
    memory.changed(key);
    return track(Promise.resolve().then(() => backendOf().removeItem(key))).catch((err) => {
      log(key, err);
      noteError(err);
    });
  }

  /** Writes without the start-state bookkeeping; yields {ok, value}, logging a failure. */
  function write(key, value) {
    let request;
    try {
      request = backendOf().setItem(key, value);
    } catch (err) {
      request = Promise.reject(err);
    }
    // Told after the request is made: the page's localForage tells the store of its own writes.
    const written = memory.writing(key, value);
    return track(request).then(
      (stored) => {
        written.done();
        return { ok: true, value: stored };
      },
      (err) => {
        log(key, value, err);
        noteError(err);
        return { ok: false, value: undefined };
      },
    );
  }

  /** Like write, yielding the stored value (undefined on failure). */
  function rawSet(key, value) {
    return write(key, value).then((result) => result.value);
  }

  /**
   * The stored value, null when the key is absent; undefined (after a log) on a store error.
   * @param {string} key
   */
  async function getItem(key) {
    // A copy of a value kept in memory is quicker than reading it back from the database.
    const kept = memory.kept(key);
    if (kept !== undefined) return structuredClone(kept);
    try {
      return await backendOf().getItem(key);
    } catch (err) {
      log(err);
      noteError(err);
      return undefined;
    }
  }

  function appendToUsers(value) {
    return serialise('users', async () => {
      const list = await getItem('users');
      await rawSet('users', appendToProfileList(list, value));
    });
  }

  /**
   * Stores the value and yields it (undefined on a store error). With "users" as the third
   * argument the stored value is then appended to the profile list; those appends run one at a
   * time, so two in flight keep both entries.
   * @param {string} key
   * @param {any} value
   * @param {string | null} [userData]
   */
  async function setItem(key, value, userData = null) {
    noteWrite(key);
    const result = await write(key, value);
    if (!result.ok) return undefined;
    if (userData === 'users') {
      noteWrite('users');
      appendToUsers(result.value);
    }
    return result.value;
  }

  /**
   * Appends the item to the array stored under the key (a one-element array when the key is
   * absent, empty or not an array). Appends to one key run one at a time.
   * @param {string} key
   * @param {any} item
   */
  function load_param(key, item) {
    noteWrite(key);
    return serialise(key, async () => {
      const list = await getItem(key);
      const next = Array.isArray(list) && list.length ? [...list, item] : [item];
      return rawSet(key, next);
    });
  }

  /**
   * Refreshes the active learner's entry in the profile list with its career pledge and score
   * list, keeping every other member; waits for the write.
   */
  function refreshActiveEntry(recordPromise) {
    return serialise('users', async () => {
      const [record, list] = await Promise.all([recordPromise || getItem('userData'), getItem('users')]);
      if (!record || typeof record !== 'object') return;
      const [career, quiz] = await Promise.all([
        getItem(`career_pledge_${record._key}`),
        getItem(`uscore_status_${record._key}`),
      ]);
      const next = refreshProfileList(list, record, career, quiz);
      if (next) await rawSet('users', next);
    });
  }

  /** Refreshes the active learner's entry in the profile list (see refreshActiveEntry). */
  function backup_user_data() {
    noteWrite('users');
    return refreshActiveEntry();
  }

  /**
   * The learner record as the store holds it, read from the database once and then kept in
   * memory until the next write of it; null when none is stored, undefined after a store
   * error. The record is shared with every caller and frozen: take the parts a page shows from
   * it, and copy a part before handing it to anything that changes what it is given.
   * @returns {Promise<any>}
   */
  function learnerRecord() {
    return sharedItem(LEARNER_KEY);
  }

  /**
   * A value the store keeps in memory (the learner record, a score list), shared and frozen
   * like the learner record (see learnerRecord); other keys are read as getItem reads them.
   * @param {string} key
   * @returns {Promise<any>}
   */
  function sharedItem(key) {
    if (!isKept(key)) return getItem(key);
    return memory.read(key, () => backendOf().getItem(key), (err) => {
      log(err);
      noteError(err);
    });
  }

  /** @returns {Promise<void>} resolves when no store write is in flight */
  function idle() {
    return pending === 0 ? Promise.resolve() : new Promise((resolve) => idleWaiters.push(resolve));
  }

  /**
   * Calls listener once if the store's connection is lost for good in this page.
   * @param {() => void} listener
   */
  function onLost(listener) {
    lostListeners.add(listener);
  }

  return {
    getItem, setItem, load_param, backup_user_data, learnerRecord, sharedItem, idle, serialise, track, onLost, content: marker.content,
    /** Drops what the store keeps of the key: it is being written outside the store. */
    changed: memory.changed,
    /** Drops everything the store keeps: the database is being cleared outside the store. */
    cleared: memory.cleared,
  };
}

/** Store key of the learner record. */
const LEARNER_KEY = 'userData';

/** Prefix of the learners' score lists, which the results and statistics pages read whole. */
const SCORE_LIST_PREFIX = 'uscore_status_';

/** Whether the store keeps the value of this key in memory once read. */
function isKept(key) {
  return key === LEARNER_KEY || (typeof key === 'string' && key.startsWith(SCORE_LIST_PREFIX));
}

/**
 * Freezes the value and everything it holds, so that a page changing the shared record fails
 * where it does so instead of changing what every later page sees.
 * @param {any} value
 */
function deepFreeze(value) {
  const stack = [value];
  while (stack.length) {
    const item = stack.pop();
    if (item === null || typeof item !== 'object' || Object.isFrozen(item)) continue;
    Object.freeze(item);
    for (const key of Object.keys(item)) {
      const member = item[key];
      if (member !== null && typeof member === 'object') stack.push(member);
    }
  }
  return value;
}

/**
 * The values kept in memory: the learner record and the score lists. Every write or removal of
 * a key is told to it before it is made and drops what it keeps; a read fills it only when no
 * write was made after the read began, so a read made after a write always sees that write, as
 * the database's own order does. A score list is also kept as it is written (a copy, taken when
 * the write is asked for): marking a quiz writes it, and the statistics or results page that
 * follows then has it without reading it back. The learner record is too large for that copy.
 */
function createKeptValues() {
  /** @type {Map<string, { generation: number, kept: { generation: number, value: any } | null, reading: { generation: number, promise: Promise<any> } | null }>} */
  const entries = new Map();
  const entry = (key) => {
    let found = entries.get(key);
    if (!found) {
      found = { generation: 0, kept: null, reading: null };
      entries.set(key, found);
    }
    return found;
  };
  const current = (key) => {
    const found = isKept(key) ? entries.get(key) : undefined;
    return found && found.kept && found.kept.generation === found.generation ? found.kept : null;
  };

  /** Called before every write or removal of `key`. */
  function changed(key) {
    if (!isKept(key)) return;
    const found = entry(key);
    found.generation += 1;
    found.kept = null;
  }

  return {
    changed,

    /** Called before the whole database is cleared: nothing kept is current any more. */
    cleared() {
      for (const key of entries.keys()) changed(key);
    },

    /**
     * Called as a write of `key` is asked for; `done()` once it has succeeded keeps the written
     * value when that is a score list and nothing was written after it.
     * @param {string} key
     * @param {any} value
     */
    writing(key, value) {
      changed(key);
      if (!isKept(key) || key === LEARNER_KEY) return { done() {} };
      const found = entry(key);
      const started = found.generation;
      let copy;
      try {
        copy = structuredClone(value === undefined ? null : value);
      } catch {
        return { done() {} };
      }
      return {
        done() {
          if (found.generation === started) found.kept = { generation: started, value: deepFreeze(copy) };
        },
      };
    },

    /** The kept value when `key` is kept and current, else undefined. */
    kept(key) {
      const kept = current(key);
      return kept ? kept.value : undefined;
    },

    /**
     * The current value: the kept one, the read under way, or a new read.
     * @param {string} key
     * @param {() => Promise<any>} readStored reads the value from the database
     * @param {(err: unknown) => void} failed told of a failed read
     */
    read(key, readStored, failed) {
      const kept = current(key);
      if (kept) return Promise.resolve(kept.value);
      const found = entry(key);
      if (found.reading && found.reading.generation === found.generation) return found.reading.promise;
      const started = found.generation;
      // Asked for at once, so that the database orders it before any write asked for later.
      let request;
      try {
        request = Promise.resolve(readStored());
      } catch (err) {
        request = Promise.reject(err);
      }
      const promise = request
        .then(
          (value) => {
            const stored = deepFreeze(value === undefined ? null : value);
            if (found.generation === started) found.kept = { generation: started, value: stored };
            return stored;
          },
          (err) => {
            failed(err);
            return undefined;
          },
        )
        .finally(() => {
          if (found.reading && found.reading.promise === promise) found.reading = null;
        });
      found.reading = { generation: started, promise };
      return promise;
    },
  };
}

/**
 * localForage on the indexed database alone: its fall-back to local storage would keep writes
 * where the indexed database never sees them, to vanish once it works again.
 */
let configured = false;
function indexedDbOnly() {
  const forage = globalThis.localforage;
  if (forage && !configured) {
    configured = true;
    forage.config({ driver: [forage.INDEXEDDB] });
  }
  // Again at each use: the library puts its driver's own functions on the object once ready.
  if (forage && !forage.setItem.qetaTold) tellWrites(forage);
  return forage;
}

/**
 * A write made through localForage itself rather than this store (the library is a page global)
 * must still drop what the store keeps of it (the learner record, score lists), or the store
 * would go on handing out values the database no longer holds.
 * @param {any} forage
 */
function tellWrites(forage) {
  for (const name of ['setItem', 'removeItem']) {
    const original = forage[name];
    if (typeof original !== 'function') continue;
    forage[name] = Object.assign(function toldWrite(key, ...rest) {
      store.changed(key);
      return original.call(this, key, ...rest);
    }, { qetaTold: true });
  }
  const clear = forage.clear;
  if (typeof clear === 'function') {
    forage.clear = function toldClear(...args) {
      store.cleared();
      return clear.apply(this, args);
    };
  }
}

const store = createStore(indexedDbOnly);

export const { getItem, setItem, load_param, backup_user_data } = store;

/** The learner record, shared and frozen (see createStore's learnerRecord). */
export const learnerRecord = store.learnerRecord;

/** A score list (or the learner record), shared and frozen (see createStore's sharedItem). */
export const sharedItem = store.sharedItem;

/**
 * The learner record from a read the caller already started, else the store's shared record
 * (see learnerRecord): read-only either way.
 * @param {unknown} [recordPromise]
 * @returns {Promise<any>}
 */
export function readRecord(recordPromise) {
  return recordPromise && typeof (/** @type {any} */ (recordPromise).then) === 'function'
    ? /** @type {Promise<any>} */ (recordPromise)
    : learnerRecord();
}
export const contentStore = store.content;
/** Serialises read-modify-write steps of one key with the store's own (see createStore). */
export const serialiseKey = store.serialise;

/** Counts a write that is not a store call (e.g. the host's backup) as in flight until it settles. */
export const trackWrite = store.track;

/** Told once when the web view's storage process has gone from under the page (see createStore). */
export const onStoreLost = store.onLost;

/** @type {Array<() => Promise<unknown>>} run when the host asks for idle, before waiting */
const idleHooks = [];

/** @param {() => Promise<unknown>} hook e.g. one last try of writes that failed */
export function addIdleHook(hook) {
  idleHooks.push(hook);
}

/**
 * The indexed database opened and read once; false when it cannot be (damaged, or a folder that
 * cannot be written), which is said at start-up instead of silently losing every write.
 * @returns {Promise<boolean>}
 */
export async function storeOpens() {
  try {
    const forage = indexedDbOnly();
    await forage.ready();
    await forage.getItem(CONTENT_MARKER_KEY);
    // Walks the whole key index: damage past the file's first pages opens and reads one key
    // fine, then fails every read of the learner record (which would leave the sign-up form).
    await forage.keys();
    return true;
  } catch (err) {
    console.log('the store cannot be opened', err);
    return false;
  }
}

/** @returns {Promise<void>} resolved when no store write is in flight (the host waits on it) */
export async function qetaStoreIdle() {
  await Promise.all(idleHooks.map((hook) => Promise.resolve().then(hook).catch(() => {})));
  return store.idle();
}
