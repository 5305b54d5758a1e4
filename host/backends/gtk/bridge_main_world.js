// Main-world half of the host bridge: window.qetaHost.invoke(name, args) resolves with the
// command's value or rejects with its error text (window.qeta is the front end's settings object).
// It holds no privilege of its own: it only raises DOM events that the isolated-world half,
// injected into this top frame alone, answers.
(() => {
  'use strict';
  if (window.top !== window || window.qetaHost) return;
  const CALL = 'qeta-bridge-call';
  const REPLY = 'qeta-bridge-reply';
  const pending = new Map();
  let nextId = 1;

  document.addEventListener(REPLY, (event) => {
    let reply;
    try {
      reply = JSON.parse(event.detail);
    } catch {
      return;
    }
    const waiter = pending.get(reply.id);
    if (!waiter) return;
    pending.delete(reply.id);
    if (reply.ok) waiter.resolve(reply.value);
    else waiter.reject(new Error(reply.error));
  });

  /**
   * Sends one command to the host.
   * @param {string} name command name, compared exactly
   * @param {object} [args] command arguments, sent as JSON
   * @returns {Promise<unknown>} the reply value
   */
  function invoke(name, args = {}) {
    return new Promise((resolve, reject) => {
      const id = nextId++;
      pending.set(id, { resolve, reject });
      // Only strings cross between script worlds intact; objects arrive as null.
      const detail = JSON.stringify({ id, name: String(name), args });
      document.dispatchEvent(new CustomEvent(CALL, { detail }));
    });
  }

  Object.defineProperty(window, 'qetaHost', { value: Object.freeze({ invoke }), enumerable: true });
})();
