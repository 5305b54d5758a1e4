// The start marker: which parts of the start state (the profile list, the learner record) the
// store still holds exactly as a start with this content laid them out, so that the next start
// with the same content can skip rewriting them. It vouches only for writes that succeeded and
// that nothing has changed since; the store tells it of every write.
import { refreshProfileList } from '../lib/profiles.js';

/** Store key of the start marker. */
export const CONTENT_MARKER_KEY = 'qeta_content_marker';

/**
 * @typedef {object} LayoutResult
 * @property {{ users: number, record: number }} started change counts when the layout began
 * @property {{ users: boolean, record: boolean }} held parts the store holds as laid out
 */

/**
 * @typedef {object} StoreIo the store's own primitives the marker works with
 * @property {(key: string) => Promise<any>} getItem a read (undefined on a store error)
 * @property {(key: string, value: any) => Promise<{ ok: boolean, value: any }>} write a write outside the bookkeeping
 * @property {(key: string, value: any) => Promise<any>} rawSet a write yielding the stored value
 * @property {(key: string) => Promise<unknown>} rawRemove a removal
 * @property {(key: string, task: () => Promise<any>) => Promise<any>} serialise runs after the key's earlier tasks
 */

/**
 * Creates the marker over the store's primitives.
 * @param {StoreIo} io
 */
export function createStartMarker({ getItem, write, rawSet, rawRemove, serialise }) {
  /** Writes of each part so far: a part changed since its layout began is not vouched for. */
  const generations = { users: 0, record: 0 };
  /** @type {{ users: boolean, record: boolean } | undefined} parts the stored marker vouches for */
  let vouched;
  /** @type {{ fingerprint: string, key: string } | undefined} content of the current layout */
  let layout;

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

  /** Called by the store before each write of `key`: a changed part is no longer vouched for. */
  function noteWrite(key) {
    const part = partOf(key);
    if (!part) return;
    generations[part] += 1;
    if (vouched === undefined || vouched[part]) {
      vouched = { users: false, record: false, ...vouched, [part]: false };
      saveMarker();
    }
  }

  /** The start-up's own writes of the content, outside the start-state bookkeeping. */
  const content = {
    /**
     * Reads the marker and says whether the store holds the whole layout of this content (the
     * profile list and the learner record), so that a start can skip the layout without
     * reading the content at all. When it does, the bookkeeping continues from the marker.
     * @param {string} fingerprint content fingerprint ('' when unknown: never held)
     * @returns {Promise<boolean>}
     */
    async held(fingerprint) {
      if (!fingerprint) return false;
      const before = { ...generations };
      const marker = await getItem(CONTENT_MARKER_KEY);
      // A write of either part while the marker was read makes the marker stale.
      const unchanged = generations.users === before.users && generations.record === before.record;
      if (!unchanged || !marker || typeof marker !== 'object' || marker.fingerprint !== fingerprint) return false;
      if (marker.users !== true || marker.record !== true || typeof marker.key !== 'string') return false;
      layout = { fingerprint, key: marker.key };
      vouched = { users: true, record: true };
      return true;
    },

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

  return { noteWrite, content };
}
