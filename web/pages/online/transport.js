// Sends one request to the learning server as wire-format.js planned it. Failures are answers,
// never exceptions: callers decide whether a failure is reported or absorbed. Every request is
// bounded: a server that never answers (or stops half-way through its reply) fails as a network
// error once the bound has passed, so no caller waits for ever.

/** How long a request may take, the whole reply read, before it counts as a network failure. */
export const REQUEST_LIMIT_MS = 30000;

/**
 * @typedef {{ok: true, body: any} | {ok: false, error: string}} Delivery
 */

/**
 * Sends the planned request. A form post's reply is handed back as text (the caller parses
 * it); a JSON query's or plain fetch's reply is parsed here, and one that does not parse is a
 * failure. A missing plan (no server configured, or an address that cannot be built) fails like
 * an unreachable server, and so does a request still unanswered after REQUEST_LIMIT_MS.
 * @param {import('../../lib/wire-format.js').RequestPlan | null | undefined} plan
 * @returns {Promise<Delivery>}
 */
export async function sendRequest(plan) {
  if (!plan) return { ok: false, error: 'No learning server is configured' };
  let text;
  const abort = new AbortController();
  // A plain timer rather than AbortSignal.timeout: it runs on the page's clock like every other limit.
  const timer = setTimeout(() => abort.abort(), REQUEST_LIMIT_MS);
  try {
    const response = await fetch(plan.url, {
      method: plan.method,
      headers: plan.headers,
      body: plan.body,
      credentials: 'omit',
      signal: abort.signal,
    });
    text = await response.text();
  } catch (err) {
    if (abort.signal.aborted) return { ok: false, error: `The learning server did not answer within ${REQUEST_LIMIT_MS / 1000} s` };
    return { ok: false, error: err instanceof Error ? err.message : String(err) };
  } finally {
    clearTimeout(timer);
  }
  if (plan.reply === 'text') return { ok: true, body: text };
  try {
    return { ok: true, body: JSON.parse(text) };
  } catch {
    return { ok: false, error: 'The server sent a reply that is not JSON' };
  }
}
