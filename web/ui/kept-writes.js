// Learner writes that are never lost without a word: each change to a key (an attempt appended to
// a score list, one more marked quiz) is kept in memory until a write that includes it has been
// stored. A failed change is tried again with the next change of its key, on a timer, and when
// the page asks for the store to be idle; whoever listens is told how many changes are still
// kept. Changes of one key apply in call order to the freshly read stored value, so a retry never
// overwrites what is stored with an older copy, and a failed read never writes at all.

/**
 * @typedef {object} KeyStore the store functions kept writes go through (see store.js)
 * @property {(key: string) => Promise<any>} getItem null when absent, undefined on a store error
 * @property {(key: string, value: any) => Promise<any>} setItem the value, undefined on a store error
 * @property {(key: string, task: () => Promise<any>) => Promise<any>} serialise runs tasks of one key in order
 */

/**
 * @typedef {(stored: any) => any} Change the next value from the stored one (null when absent);
 *   returning the stored value itself means nothing to write
 */

/**
 * @param {KeyStore} store
 * @param {{ retryMs?: number, setTimer?: typeof setTimeout, clearTimer?: typeof clearTimeout,
 *   stored?: (key: string, value: any) => void }} [options] stored: told each value the store
 *   is known to hold after a flush
 */
export function createKeptWrites(store, { retryMs = 3000, setTimer = setTimeout, clearTimer = clearTimeout, stored: onStored = () => {} } = {}) {
  /** @type {Map<string, Change[]>} changes of each key not yet stored, in call order */
  const kept = new Map();
  /** @type {Set<(count: number) => void>} */
  const listeners = new Set();
  /** @type {ReturnType<typeof setTimeout> | null} */
  let timer = null;

  function count() {
    let n = 0;
    for (const changes of kept.values()) n += changes.length;
    return n;
  }

  function tell() {
    const n = count();
    for (const listener of listeners) {
      try {
        listener(n);
      } catch (err) {
        console.log('kept writes listener', err);
      }
    }
    if (n > 0 && timer === null) {
      timer = setTimer(() => {
        timer = null;
        flushAll();
      }, retryMs);
    } else if (n === 0 && timer !== null) {
      clearTimer(timer);
      timer = null;
    }
  }

  /** Writes the kept changes of key; true when none is left kept. */
  function flush(key) {
    return store.serialise(key, async () => {
      const changes = kept.get(key);
      if (!changes || changes.length === 0) return true;
      const batch = [...changes];
      const stored = await store.getItem(key);
      if (stored === undefined) return false;
      let next = stored;
      for (const change of batch) next = change(next);
      if (next !== stored && (await store.setItem(key, next)) === undefined) return false;
      onStored(key, next);
      // Changes made while this write was in flight stay for the next flush.
      const left = (kept.get(key) || []).filter((change) => !batch.includes(change));
      if (left.length) kept.set(key, left);
      else kept.delete(key);
      return left.length === 0;
    }).finally(tell);
  }

  /** Tries every kept change again; settles when each key has been tried. */
  function flushAll() {
    return Promise.all([...kept.keys()].map(flush)).then((done) => done.every(Boolean));
  }

  return {
    /**
     * Applies change to key's stored value and stores the result, keeping the change until it
     * is stored.
     * @param {string} key
     * @param {Change} change
     * @returns {Promise<boolean>} whether the change is stored (false: kept and tried again)
     */
    change(key, change) {
      kept.set(key, [...(kept.get(key) || []), change]);
      return flush(key).then(() => !(kept.get(key) || []).includes(change));
    },

    /** @returns {number} changes not yet stored */
    count,

    /**
     * Each kept key with its kept changes applied to a value (for the automatic backup).
     * @param {string} key
     * @param {any} value
     */
    applyKept(key, value) {
      return (kept.get(key) || []).reduce((next, change) => change(next), value);
    },

    /** @returns {string[]} keys with kept changes */
    keys: () => [...kept.keys()],

    flushAll,

    /**
     * Calls listener with the number of kept changes after every attempt to store them.
     * @param {(count: number) => void} listener
     * @returns {() => void} removes the listener
     */
    listen(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}
