// Sends one request to the learning server as wire-format.js planned it. Failures are answers,
// never exceptions: callers decide whether a failure is reported or absorbed. No time limit is
// set, so a server that never answers leaves the promise pending (the callers' overlays and
// dialogs close by their own limits).

/**
 * @typedef {{ok: true, body: any} | {ok: false, error: string}} Delivery
 */

/**
 * Sends the planned request. A form post's reply is handed back as text (the caller parses
 * it); a JSON query's or plain fetch's reply is parsed here, and one that does not parse is a
 * failure. A missing plan (no server configured, or an address that cannot be built) fails like
 * an unreachable server.
 * @param {import('../../lib/wire-format.js').RequestPlan | null | undefined} plan
 * @returns {Promise<Delivery>}
 */
export async function sendRequest(plan) {
  if (!plan) return { ok: false, error: 'No learning server is configured' };
  let text;
  try {
    const response = await fetch(plan.url, {
      method: plan.method,
      headers: plan.headers,
      body: plan.body,
      credentials: 'omit',
    });
    text = await response.text();
  } catch (err) {
    return { ok: false, error: err instanceof Error ? err.message : String(err) };
  }
  if (plan.reply === 'text') return { ok: true, body: text };
  try {
    return { ok: true, body: JSON.parse(text) };
  } catch {
    return { ok: false, error: 'The server sent a reply that is not JSON' };
  }
}
