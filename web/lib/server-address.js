// The learning server's address as a learner or teacher types it on the settings page: the
// check that runs before it is stored, and the base address the operations are built on.

/** Where the operations live on a learning server; added when the address names no path. */
export const API_PATH = '/DESKTOP/SERVER/api_v3/';

/**
 * Why a typed address is not stored: the interface-string key of the message for each reason
 * (`unsaved`: the web view's storage refused the write).
 * @type {Readonly<Record<string, string>>}
 */
export const REFUSAL_STRINGS = Object.freeze({
  malformed: 'server_err_malformed',
  scheme: 'server_err_scheme',
  host: 'server_err_host',
  credentials: 'server_err_credentials',
  query: 'server_err_query',
  fragment: 'server_err_fragment',
  unsaved: 'server_err_unsaved',
});

/**
 * @typedef {{ ok: true, address: string } | { ok: false, reason: keyof typeof REFUSAL_STRINGS }} AddressCheck
 */

/**
 * Checks a typed server address. Accepted: empty (no server), or an absolute http or https
 * address naming a host, without user name, password, query or fragment. The accepted form is
 * the address as typed, with surrounding blanks removed.
 * @param {unknown} text
 * @returns {AddressCheck}
 */
export function checkServerAddress(text) {
  if (typeof text !== 'string') return { ok: false, reason: 'malformed' };
  const address = text.trim();
  if (address === '') return { ok: true, address: '' };
  // The URL parser forgives what a stored address must not hold (inner blanks are
  // percent-encoded, "http:host" gains its slashes), so those are refused on the text itself.
  if (/\s/.test(address)) return { ok: false, reason: 'malformed' };
  const scheme = /^([a-z][a-z0-9+.-]*):/i.exec(address);
  if (!scheme) return { ok: false, reason: address.includes('://') ? 'malformed' : 'scheme' };
  const name = scheme[1].toLowerCase();
  if (name !== 'http' && name !== 'https') return { ok: false, reason: 'scheme' };
  if (!address.slice(scheme[0].length).startsWith('//')) return { ok: false, reason: 'host' };
  let parsed;
  try {
    parsed = new URL(address);
  } catch {
    // The parser refuses "http://" and "http://:8400" for their missing host.
    return { ok: false, reason: /^https?:\/\/(?:[:/?#]|$)/i.test(address) ? 'host' : 'malformed' };
  }
  if (parsed.hostname === '') return { ok: false, reason: 'host' };
  if (parsed.username !== '' || parsed.password !== '' || /^https?:\/\/[^/?#]*@/i.test(address)) {
    return { ok: false, reason: 'credentials' };
  }
  if (address.includes('#')) return { ok: false, reason: 'fragment' };
  if (address.includes('?')) return { ok: false, reason: 'query' };
  return { ok: true, address };
}

/**
 * The base address the operations are built on: the address with a final slash, and with the
 * standard operations path when it names only a server ("http://10.0.0.2:8400"). An address
 * that fails the check gives '' (no server).
 * @param {unknown} text
 * @returns {string}
 */
export function serverBase(text) {
  const check = checkServerAddress(text);
  if (!check.ok || check.address === '') return '';
  const parsed = new URL(check.address);
  if (parsed.pathname === '/') return `${parsed.origin}${API_PATH}`;
  return check.address.endsWith('/') ? check.address : `${check.address}/`;
}
