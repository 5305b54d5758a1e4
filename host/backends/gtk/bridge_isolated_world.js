// Isolated-world half of the host bridge. The host registers its message handler in this world
// only and injects this script into the application's top frame only, so no embedded frame (of
// any origin) and no main-world script can post to the handler directly; the main world asks
// through DOM events carrying JSON strings.
(() => {
  'use strict';
  if (window.top !== window) return;
  const CALL = 'qeta-bridge-call';
  const REPLY = 'qeta-bridge-reply';

  const reply = (body) =>
    document.dispatchEvent(new CustomEvent(REPLY, { detail: JSON.stringify(body) }));

  document.addEventListener(CALL, (event) => {
    let call;
    try {
      call = JSON.parse(event.detail);
    } catch {
      return;
    }
    if (!call || typeof call.id !== 'number') return;
    const request = JSON.stringify({ name: call.name, args: call.args });
    window.webkit.messageHandlers.qeta.postMessage(request).then(
      (text) => reply({ id: call.id, ok: true, value: JSON.parse(text) }),
      (error) => reply({ id: call.id, ok: false, error: String((error && error.message) || error) }),
    );
  });
})();
