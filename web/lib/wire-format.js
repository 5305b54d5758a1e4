// How requests to the learning server are written: the nested-key form encoding shared by form
// posts and JSON queries, and the three request kinds the server understands. Nothing here sends.

/** Content type of a form post's body (the one header a request carries). */
export const FORM_CONTENT_TYPE = 'application/x-www-form-urlencoded; charset=UTF-8';

// encodeURIComponent throws on a lone surrogate (a pasted half-emoji); browsers' own form
// encoding writes U+FFFD for it, and so do we rather than fail a whole backup.
const SURROGATES = /[\uD800-\uDBFF][\uDC00-\uDFFF]|[\uD800-\uDFFF]/g;

/** @param {unknown} value */
function encodeText(value) {
  return encodeURIComponent(String(value).replace(SURROGATES, (unit) => (unit.length === 2 ? unit : '\uFFFD')));
}

/** @param {unknown} value */
function isRecord(value) {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/**
 * Appends the pairs of one value under `name` (already encoded, brackets included).
 * @param {string[]} pairs
 * @param {string} name
 * @param {unknown} value
 */
function pushValue(pairs, name, value) {
  if (value === undefined || typeof value === 'function' || typeof value === 'symbol') return;
  if (value === null || value === '') {
    pairs.push(`${name}=`);
  } else if (Array.isArray(value)) {
    value.forEach((element, index) => {
      if (isRecord(element) || Array.isArray(element)) pushValue(pairs, `${name}[${index}]`, element);
      else if (element === undefined) return;
      else pushValue(pairs, `${name}[]`, element);
    });
  } else if (isRecord(value)) {
    // A Date has no own members, so it gives nothing: the marking date inside a report is never
    // sent (the numeric `_date` beside it is).
    for (const [member, inner] of Object.entries(value)) pushValue(pairs, `${name}[${encodeText(member)}]`, inner);
  } else {
    pairs.push(`${name}=${encodeText(value)}`);
  }
}

/**
 * Encodes a parameter record by the nested-key rule, in the record's member order:
 * `k=v`; null or '' gives `k=`; undefined gives nothing; a record gives `k[m]=...` recursively
 * (a record without members, a Date included, gives nothing); a list of plain values gives
 * `k[]=v` per element; a list of records gives `k[i][m]=...`. Names and values are
 * percent-encoded, the brackets are not. A null element of a list gives `k[]=`.
 * @param {Record<string, unknown> | null | undefined} params
 * @returns {string} the pairs joined with `&` ('' for no pairs)
 */
export function encodeParams(params) {
  /** @type {string[]} */
  const pairs = [];
  if (isRecord(params)) {
    for (const [name, value] of Object.entries(params)) pushValue(pairs, encodeText(name), value);
  }
  return pairs.join('&');
}

/**
 * The address with the encoded parameters appended after `?`, or after `&` when the address
 * already holds a query. Unchanged when the parameters give no pair.
 * @param {string} address
 * @param {Record<string, unknown> | null | undefined} params
 */
export function withQuery(address, params) {
  const query = encodeParams(params);
  if (query === '') return address;
  if (!address.includes('?')) return `${address}?${query}`;
  return /[?&]$/.test(address) ? `${address}${query}` : `${address}&${query}`;
}

/**
 * @typedef {object} RequestPlan what to send and how to read the answer
 * @property {'GET' | 'POST'} method
 * @property {string} url
 * @property {Record<string, string>} headers
 * @property {string | undefined} body
 * @property {'text' | 'json'} reply a form post's reply is read as text and parsed by the
 *   caller; the others are parsed as JSON, and one that does not parse is a failure
 */

/**
 * A form post: POST with the parameters as an urlencoded body.
 * @param {string} address
 * @param {Record<string, unknown>} params
 * @returns {RequestPlan}
 */
export function formPost(address, params) {
  return {
    method: 'POST',
    url: address,
    headers: { 'Content-Type': FORM_CONTENT_TYPE },
    body: encodeParams(params),
    reply: 'text',
  };
}

/**
 * A JSON query: GET with the parameters, if any, in the address's query.
 * @param {string} address
 * @param {Record<string, unknown> | null} [params]
 * @returns {RequestPlan}
 */
export function jsonQuery(address, params = null) {
  return { method: 'GET', url: withQuery(address, params), headers: {}, body: undefined, reply: 'json' };
}

/**
 * A plain fetch: GET on an address whose path already carries the parameters.
 * @param {string} address
 * @returns {RequestPlan}
 */
export function plainFetch(address) {
  return { method: 'GET', url: address, headers: {}, body: undefined, reply: 'json' };
}
