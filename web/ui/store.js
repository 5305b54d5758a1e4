// The key-value store over localForage: reads and writes that never throw, the profile-list
// side effects run one at a time, a count of writes in flight for a clean shutdown, and the
// marker that lets a start skip rewriting content the store already holds.
import { appendToProfileList, refreshProfileList } from '../lib/profiles.js';

/**
 * Store key of the start marker: which parts of the start state (the profile list, the learner
 * record) still hold exactly what a start with this content would write.
 */
export const CONTENT_MARKER_KEY = 'qeta_content_marker';

/**
 * @typedef {object} Backend the subset of localForage the store uses
 * @property {(key: string) => Promise<any>} getItem
 * @property {(key: string, value: any) => Promise<any>} setItem
 * @property {(key: string) => Promise<void>} removeItem
 */

/**
 * @typedef {object} LayoutResult
 * @property {{ users: number, record: number }} started change counts when the layout began
 * @property {{ users: boolean, record: boolean }} held parts the store holds as laid out
 */

/**
 * Creates the store functions over a backend.
 * @param {() => Backend} backendOf returns the backend (read lazily, so the library may load later)
 * @param {(...args: any[]) => void} [log] where store errors go
 */
export function createStore(backendOf, log = (...args) => console.log(...args)) {
  let pending = 0;
  let idleWaiters = [];
  /** @type {Map<string, Promise<unknown>>} tail of the read-modify-write queue of each key */
  const queues = new Map();
  // Start-state bookkeeping. A start lays out the profile list (with the active learner's entry
  // refreshed) and the learner record; the marker says which of the two the store still holds
  // as laid out, so the next start with the same content can skip rewriting them.
  const generations = { users: 0, record: 0 };
  /** @type {{ users: boolean, record: boolean } | undefined} parts the stored marker vouches for */
  let vouched;
  /** @type {{ fingerprint: string, key: string } | undefined} content of the current layout */
  let layout;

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

  /** The start-state part a write to this key changes, if any. */
  function partOf(key) {
    if (typeof key !== 'string') return null;
    if (key === 'userData') return 'record';
    if (key === 'users') return 'users';
    // The refreshed entry of the layout's active learner embeds its scores and career pledge.
    const scored = key.startsWith('uscore_status_') || key.startsWith('career_pledge_');
    if (scored && (!layout || key.endsWith(`_${layout.key}`))) return 'users';
    return null;
  }

  function saveMarker() {
    if (vouched && layout && (vouched.users || vouched.record)) {
      rawSet(CONTENT_MARKER_KEY, { fingerprint: layout.fingerprint, key: layout.key, ...vouched });
    } else {
      rawRemove(CONTENT_MARKER_KEY);
    }
  }

  function noteWrite(key) {
    const part = partOf(key);
    if (!part) return;
    generations[part] += 1;
    if (vouched === undefined || vouched[part]) {
      vouched = { users: false, record: false, ...vouched, [part]: false };
      saveMarker();
    }
  }

  function rawRemove(key) {
    return track(Promise.resolve().then(() => backendOf().removeItem(key))).catch((err) => {
      log(key, err);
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
    return track(request).then(
      (stored) => ({ ok: true, value: stored }),
      (err) => {
        log(key, value, err);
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
    try {
      return await backendOf().getItem(key);
    } catch (err) {
      log(err);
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

  /** @returns {Promise<void>} resolves when no store write is in flight */
  function idle() {
    return pending === 0 ? Promise.resolve() : new Promise((resolve) => idleWaiters.push(resolve));
  }

  /** The start-up's own writes of the content, outside the start-state bookkeeping. */
  const content = {
    /**
     * Reads the marker and says which parts a start with this content must write.
     * @param {string} fingerprint content fingerprint ('' when unknown: write everything)
     * @param {string} key the `_key` of the profile the start makes active
     * @returns {Promise<{ users: boolean, record: boolean }>} parts to write
     */
    async plan(fingerprint, key) {
      const marker = await getItem(CONTENT_MARKER_KEY);
      const matches = !!fingerprint && !!marker && marker.fingerprint === fingerprint && marker.key === key;
      layout = { fingerprint, key };
      vouched = matches ? { users: !!marker.users, record: !!marker.record } : { users: false, record: false };
      return { users: !vouched.users, record: !vouched.record };
    },

    /**
     * Writes the planned parts: the learner record, and the profile list with the active
     * learner's entry already refreshed (its career pledge and scores read first), which is
     * what writing the list and then refreshing it would leave. Settles when both have been
     * tried, saying which of them the store now holds as laid out.
     * @param {unknown[]} profiles the class profiles in order
     * @param {any} record the profile that becomes active
     * @param {{ users: boolean, record: boolean }} parts
     * @returns {Promise<LayoutResult>}
     */
    layOut(profiles, record, parts) {
      const started = { ...generations };
      // A part that is not written is held as laid out only if the marker vouched for it.
      const before = vouched || { users: false, record: false };
      const recordWrite = parts.record ? write('userData', record).then((r) => r.ok) : Promise.resolve(before.record);
      const usersWrite = !parts.users ? Promise.resolve(before.users) : serialise('users', async () => {
        let list = profiles;
        let complete = true;
        // A start that stops at the missing-content check never refreshes the entry.
        if (record && typeof record === 'object' && record.assets_temp !== undefined && record.assets_temp !== null) {
          const [career, quiz] = await Promise.all([
            getItem(`career_pledge_${record._key}`),
            getItem(`uscore_status_${record._key}`),
          ]);
          // After a failed read the entry lacks the learner's scores: written, but not vouched for.
          complete = career !== undefined && quiz !== undefined;
          list = refreshProfileList(profiles, record, career ?? null, quiz ?? null) || profiles;
        }
        return (await write('users', list)).ok && complete;
      });
      return Promise.all([usersWrite, recordWrite]).then(([users, stored]) => ({
        started,
        held: { users: users === true, record: stored === true },
      }));
    },

    /**
     * Records that the store holds the layout, for the parts that were written (or already
     * held) and that nothing has changed since the layout began. A failed write is never
     * vouched for, so the next start writes that part again.
     * @param {LayoutResult} result what layOut settled with
     */
    async mark({ started, held }) {
      if (!layout || !layout.fingerprint) return;
      vouched = {
        users: held.users && generations.users === started.users,
        record: held.record && generations.record === started.record,
      };
      saveMarker();
    },
  };

  return { getItem, setItem, load_param, backup_user_data, idle, serialise, content };
}

const store = createStore(() => globalThis.localforage);

export const { getItem, setItem, load_param, backup_user_data } = store;

/**
 * The learner record from a read the caller already started, else a fresh read. Lets the
 * start-up share one read of the (large) record between steps that would each read it.
 * @param {unknown} [recordPromise]
 * @returns {Promise<any>}
 */
export function readRecord(recordPromise) {
  return recordPromise && typeof (/** @type {any} */ (recordPromise).then) === 'function'
    ? /** @type {Promise<any>} */ (recordPromise)
    : getItem('userData');
}
export const contentStore = store.content;
/** Serialises read-modify-write steps of one key with the store's own (see createStore). */
export const serialiseKey = store.serialise;

/** @returns {Promise<void>} resolved when no store write is in flight (the host waits on it) */
export function qetaStoreIdle() {
  return store.idle();
}
