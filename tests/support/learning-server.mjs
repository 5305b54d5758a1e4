// A small real learning server for the tests: answers the program's server operations on
// 127.0.0.1 with the reply envelopes the program reads, records every request, and can be told,
// per operation, to refuse, to answer "taken" or "self_update", to send text that is not JSON,
// or to never answer. It sends the CORS headers a page of another origin (the program's own
// custom scheme) needs; a deployed server must do the same.

import http from 'node:http';

/** Operation name (as the front end's catalogue names it) by path under the base path. */
const ROUTES = [
  ['backup_udata', /^Misc\/backup_udata\/?$/],
  ['backup_school_mock', /^Misc\/backup_school_mock\/?$/],
  ['backup_country_mock', /^Misc\/backup_country_mock\/?$/],
  ['backup_teacher_mock', /^Misc\/backup_teacher_mock\/?$/],
  ['add_user', /^Misc\/add_user\/?$/],
  ['load_all_online_subjects_by_eduSystem', /^Misc\/load_all_online_subjects_by_eduSystem\/?$/],
  ['update_user_subjects', /^Misc\/update_user_subjects\/?$/],
  ['teacher_subscription', /^Misc\/teacher_subscription\/([^/]+)\/([^/]+)$/],
];

export const OPERATIONS = Object.freeze(ROUTES.map(([name]) => name));

/**
 * The operation a request path names, and its decoded path parameters; null for another path.
 * @param {string} pathname the path as sent (still percent-encoded)
 * @param {string} [basePath]
 * @returns {{operation: string, segments: string[]} | null}
 */
export function operationOf(pathname, basePath = '/DESKTOP/SERVER/api_v3/') {
  if (!pathname.startsWith(basePath)) return null;
  const relative = pathname.slice(basePath.length);
  for (const [operation, pattern] of ROUTES) {
    const match = relative.match(pattern);
    if (match) return { operation, segments: match.slice(1).map((segment) => decodeURIComponent(segment)) };
  }
  return null;
}
export const MODES = Object.freeze(['success', 'updated', 'refuse', 'taken', 'self_update', 'non-json', 'hang', 'reply']);
const BACKUPS = new Set(['backup_udata', 'backup_school_mock', 'backup_country_mock', 'backup_teacher_mock']);

/** Catalogue of a learner of system 1 whose subjects include 11 and 13 (the shipped Form 5). */
export const DEFAULT_CATALOGUE = Object.freeze([
  { subject: { id: '11', name: 'Biology' }, topic: [{ class_name: 'Form 5', topic_subj: 'Biology', topic_class: '5' }] },
  { subject: { id: '13', name: 'Physics' }, topic: [{ class_name: 'Form 5', topic_subj: 'Physics', topic_class: '5' }] },
  {
    subject: { id: '27', name: 'Accounting' },
    topic: [
      { class_name: 'Form 5', topic_subj: 'Principles of Accounts', topic_class: '5' },
      { class_name: 'Upper Sixth', topic_subj: 'Accounting', topic_class: '7' },
    ],
  },
  { subject: { id: '28', name: 'Music' }, topic: [] },
  { subject: { id: '29', name: 'Philosophy' }, topic: [{ class_name: 'Upper Sixth', topic_subj: 'Philosophy', topic_class: '7' }] },
]);

const NON_JSON = '<html><body><h1>502 Bad Gateway</h1></body></html>';

/**
 * A new learner's profile as the server makes it from the sign-up fields.
 * @param {Record<string, string>} fields
 * @param {string} key
 */
function newProfile(fields, key) {
  return {
    _key: key,
    name: fields.name ?? '',
    email: fields.email ?? '',
    number: fields.number ?? '',
    class: fields.class ?? '',
    subjects: '[]',
    class_memo: '1',
    class_public: `Form ${fields.class ?? ''}`,
    gender: fields.gender ?? '',
    gender_public: fields.gender === '2' ? 'Female' : 'Male',
    system: fields.system ?? '',
    system_public: 'General Education (English)',
    max: '50',
    country_name: 'Valdoria',
    zip: '+388',
    start: '6',
    digits: '9',
    currency: 'Valdorian francs',
    pub_name: 'Amara, Boris',
    pub_shop: 'Kolo Mart',
    pub_city: 'Port Aldren',
    pub_town: 'Mirevale, Tessford',
    pub_region: 'North Vale',
    amount: '2500',
    contact: '655010203',
  };
}

/**
 * @typedef {object} ModeOptions
 * @property {unknown} [db] the server's copy of the attempts for "self_update"
 * @property {string} [message] the interface-string key of a sign-up refusal
 * @property {unknown} [data] a refusal's value (sign-up: defaults to the offending field)
 * @property {Record<string, unknown>} [reply] the whole envelope for mode "reply"
 * @property {object[]} [catalogue] the catalogue entries for "success"
 * @property {Record<string, unknown>} [profile] members laid over the new learner's profile
 */

/**
 * The envelope an operation answers with in a mode.
 * @param {string} operation
 * @param {string} mode
 * @param {ModeOptions} options
 * @param {{form: Record<string, string>, nextKey: () => string}} request
 */
function envelope(operation, mode, options, request) {
  switch (mode) {
    case 'reply':
      return options.reply ?? {};
    case 'updated':
      return { status: 'updated' };
    case 'taken':
      return { status: 'taken' };
    case 'self_update':
      return { status: 'self_update', db: options.db ?? [] };
    case 'refuse':
      if (operation === 'add_user') {
        const message = options.message ?? 'err_email_exists';
        const field = message === 'err_number_exists' ? 'number' : 'email';
        return { status: 'error', message, data: options.data ?? request.form[field] ?? '' };
      }
      return { status: 'error', err: true, message: 'refused', data: options.data ?? 'refused' };
    default:
      break;
  }
  if (operation === 'backup_udata') return { status: 'updated' };
  if (BACKUPS.has(operation)) return { status: 'updated', message: 'success' };
  if (operation === 'add_user') return { status: 'success', data: { ...newProfile(request.form, request.nextKey()), ...options.profile } };
  if (operation === 'load_all_online_subjects_by_eduSystem') return { status: 'success', tools: options.catalogue ?? DEFAULT_CATALOGUE };
  return { status: 'success' };
}

/** @param {http.IncomingMessage} req */
function readBody(req) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    req.on('data', (chunk) => chunks.push(chunk));
    req.on('end', () => resolve(Buffer.concat(chunks).toString('utf8')));
    req.on('error', reject);
  });
}

/**
 * CORS headers for a reply to a page of another origin: the origin echoed (a custom scheme's
 * page may send "null"), the methods and headers the program uses.
 * @param {http.IncomingMessage} req
 */
function corsHeaders(req) {
  return {
    'Access-Control-Allow-Origin': req.headers.origin ?? '*',
    'Access-Control-Allow-Methods': 'GET, POST, OPTIONS',
    'Access-Control-Allow-Headers': req.headers['access-control-request-headers'] ?? 'Content-Type',
    'Access-Control-Allow-Private-Network': 'true',
    Vary: 'Origin',
  };
}

/**
 * @typedef {object} ReceivedRequest
 * @property {string | null} operation the operation's name, null for an unknown path
 * @property {string} method
 * @property {string} path the path as sent (still percent-encoded)
 * @property {Record<string, string>} query the query's parameters, decoded (last value wins)
 * @property {string} body the raw body
 * @property {Array<[string, string]>} form the body's pairs, decoded, in order
 * @property {string[]} segments decoded path parameters (the tutor subscription's key and id)
 * @property {http.IncomingHttpHeaders} headers
 */

/**
 * Starts a learning server on 127.0.0.1 (an ephemeral port unless one is given).
 * @param {object} [options]
 * @param {string} [options.basePath] the path the operations live under
 * @param {number} [options.port] 0 (default) for an ephemeral port
 * @param {Record<string, string>} [options.modes] initial mode per operation
 * @param {Record<string, ModeOptions>} [options.modeOptions] initial mode options per operation
 * @param {number} [options.firstKey] learner key given to the first sign-up
 */
export async function startLearningServer({ basePath = '/DESKTOP/SERVER/api_v3/', port = 0, modes = {}, modeOptions = {}, firstKey = 9001 } = {}) {
  /** @type {Map<string, {mode: string, options: ModeOptions}>} */
  const settings = new Map(OPERATIONS.map((name) => [name, { mode: 'success', options: {} }]));
  /** @type {ReceivedRequest[]} */
  const received = [];
  /** @type {Array<{path: string, headers: http.IncomingHttpHeaders}>} */
  const preflights = [];
  /** @type {Set<() => void>} */
  const waiters = new Set();
  let key = firstKey;
  const nextKey = () => String(key++);

  /** @param {string} operation @param {string} mode @param {ModeOptions} [options] */
  function setMode(operation, mode, options = {}) {
    if (!settings.has(operation)) throw new Error(`unknown operation "${operation}" (one of ${OPERATIONS.join(', ')})`);
    if (!MODES.includes(mode)) throw new Error(`unknown mode "${mode}" (one of ${MODES.join(', ')})`);
    settings.set(operation, { mode, options });
  }
  for (const [operation, mode] of Object.entries(modes)) setMode(operation, mode, modeOptions[operation]);

  const server = http.createServer(async (req, res) => {
    const url = new URL(req.url ?? '/', 'http://127.0.0.1');
    if (req.method === 'OPTIONS') {
      preflights.push({ path: url.pathname, headers: req.headers });
      res.writeHead(204, { ...corsHeaders(req), 'Access-Control-Max-Age': '0' });
      res.end();
      return;
    }
    const body = await readBody(req).catch(() => '');
    const relative = url.pathname.startsWith(basePath) ? url.pathname.slice(basePath.length) : null;
    const route = relative === null ? undefined : ROUTES.find(([, pattern]) => pattern.test(relative));
    const operation = route ? route[0] : null;
    const match = route ? relative.match(route[1]) : null;
    const form = [...new URLSearchParams(req.method === 'POST' ? body : '')];
    /** @type {ReceivedRequest} */
    const entry = {
      operation,
      method: req.method ?? '',
      path: url.pathname,
      query: Object.fromEntries(url.searchParams),
      body,
      form,
      segments: match ? match.slice(1).map((segment) => decodeURIComponent(segment)) : [],
      headers: req.headers,
    };
    received.push(entry);
    for (const wake of [...waiters]) wake();

    const headers = { ...corsHeaders(req), 'Cache-Control': 'no-store' };
    if (!operation) {
      res.writeHead(404, { ...headers, 'Content-Type': 'application/json; charset=utf-8' });
      res.end(JSON.stringify({ status: 'error', message: 'unknown operation' }));
      return;
    }
    const { mode, options } = /** @type {{mode: string, options: ModeOptions}} */ (settings.get(operation));
    if (mode === 'hang') return; // answered by nobody; close() ends it
    if (mode === 'non-json') {
      res.writeHead(200, { ...headers, 'Content-Type': 'text/html; charset=utf-8' });
      res.end(NON_JSON);
      return;
    }
    const reply = envelope(operation, mode, options, { form: Object.fromEntries(form), nextKey });
    res.writeHead(200, { ...headers, 'Content-Type': 'application/json; charset=utf-8' });
    res.end(JSON.stringify(reply));
  });

  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  const address = server.address();
  const boundPort = typeof address === 'object' && address ? address.port : port;

  /**
   * Waits until `count` requests of an operation (or matching a test) have arrived.
   * @param {string | ((entry: ReceivedRequest) => boolean)} which
   * @param {{count?: number, timeoutMs?: number}} [options]
   * @returns {Promise<ReceivedRequest[]>}
   */
  function waitForRequests(which, { count = 1, timeoutMs = 5000 } = {}) {
    const matches = () => received.filter(typeof which === 'function' ? which : (entry) => entry.operation === which);
    return new Promise((resolve, reject) => {
      const check = () => {
        const found = matches();
        if (found.length < count) return;
        waiters.delete(check);
        clearTimeout(timer);
        resolve(found);
      };
      const timer = setTimeout(() => {
        waiters.delete(check);
        reject(new Error(`learning server: ${matches().length} of ${count} request(s) for ${String(which)} after ${timeoutMs} ms`));
      }, timeoutMs);
      waiters.add(check);
      check();
    });
  }

  let closing;
  /** Stops listening and ends every open connection, hanging requests included. */
  function close() {
    closing ??= new Promise((resolve) => {
      server.close(() => resolve(undefined));
      server.closeAllConnections();
    });
    return closing;
  }

  /** Forgets what was received (between the steps of one test). */
  function clear() {
    received.length = 0;
    preflights.length = 0;
  }

  /** Back to the start between tests: nothing received, every operation answering normally. */
  function reset() {
    clear();
    for (const operation of OPERATIONS) setMode(operation, 'success');
  }

  return {
    url: `http://127.0.0.1:${boundPort}${basePath}`,
    port: boundPort,
    received,
    preflights,
    setMode,
    waitForRequests,
    clear,
    reset,
    close,
  };
}
