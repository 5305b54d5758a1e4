// Requests between modules that must not import each other: a shared module of web/ui asks,
// and the module that owns the answer (often a page's) listens. This keeps web/ui free of
// imports from web/pages and breaks import cycles without hook objects to overwrite.
// Every event is named here, in one table.

/** The events, by name. */
export const EVENTS = Object.freeze({
  /** The contacts button's student icon: open the student roster popup. */
  ROSTER_REQUESTED: 'roster-requested',
  /** The missing-content check: run the status check (and its learner reset) with this mode. */
  STATUS_CHECK_REQUESTED: 'status-check-requested',
  /** The sign-up popup has opened (its element is passed): arm its Sign Up button. */
  SIGNUP_POPUP_OPENED: 'signup-popup-opened',
});

/** @type {Map<string, Set<(...args: any[]) => unknown>>} */
const listeners = new Map();

/**
 * Listens to an event.
 * @param {string} name one of EVENTS
 * @param {(...args: any[]) => unknown} listener
 * @returns {() => void} stops listening
 */
export function on(name, listener) {
  if (!Object.values(EVENTS).includes(name)) throw new Error(`unknown event "${name}"`);
  if (!listeners.has(name)) listeners.set(name, new Set());
  listeners.get(name).add(listener);
  return () => listeners.get(name)?.delete(listener);
}

/**
 * Tells every listener of the event, in the order they began to listen; a listener that throws
 * is logged and the others still hear it.
 * @param {string} name one of EVENTS
 * @param {...any} args
 */
export function emit(name, ...args) {
  if (!Object.values(EVENTS).includes(name)) throw new Error(`unknown event "${name}"`);
  for (const listener of [...(listeners.get(name) ?? [])]) {
    try {
      const result = listener(...args);
      if (result && typeof result.catch === 'function') result.catch((err) => console.log(name, err));
    } catch (err) {
      console.log(name, err);
    }
  }
}
