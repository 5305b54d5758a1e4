// The learning server address in use: the one stored from the settings page, else the build's.
// Read at every request, so a change on the settings page reaches the next request at once.
import { base_url as BUILD_BASE_URL } from '../lib/config.js';
import { checkServerAddress, serverBase } from '../lib/server-address.js';

/** Local-storage key of the typed address, beside the quiz page's text size and reading speed. */
export const SERVER_ADDRESS_KEY = 'serverUrl';

function storage() {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null; // storage refused by the web view: only the build's address
  }
}

/**
 * The address as the settings page shows it: the stored one, or the build's when none is stored.
 * @returns {string}
 */
export function serverAddressSetting() {
  const stored = storage()?.getItem(SERVER_ADDRESS_KEY);
  return typeof stored === 'string' ? stored : BUILD_BASE_URL;
}

/**
 * The base address every operation is built on; '' when there is no server (an empty stored
 * address, or one that no longer passes the check).
 * @returns {string}
 */
export function learningServerBase() {
  return serverBase(serverAddressSetting());
}

/**
 * Checks a typed address and stores it when it passes; an empty text stores "no server".
 * @param {unknown} text
 * @returns {import('../lib/server-address.js').AddressCheck}
 */
export function storeServerAddress(text) {
  const check = checkServerAddress(text);
  if (!check.ok) return check;
  try {
    const store = storage();
    if (!store) return { ok: false, reason: 'unsaved' };
    store.setItem(SERVER_ADDRESS_KEY, check.address);
  } catch {
    return { ok: false, reason: 'unsaved' };
  }
  return check;
}
