// The main frame never leaves the local origin, and an embedded frame of another origin cannot
// reach the host bridge.
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { App, LIBRARIES_LOADED, makeDataDir, removeDataDir } from './harness.js';
import { recordingHandler } from './recording-handler.js';

// The framed page probes every path to the bridge and reports what it found to its own server.
const FRAME_PAGE = `<!doctype html><script>
  const report = {};
  const attempt = (name, fn) => {
    try { report[name] = String(fn()); } catch (e) { report[name] = 'threw ' + e.name; }
  };
  attempt('handler', () => typeof window.webkit?.messageHandlers?.qeta);
  attempt('helper', () => typeof window.qetaHost);
  attempt('topHelper', () => typeof window.top.qetaHost.invoke);
  attempt('topEvent', () => window.top.document.dispatchEvent(new CustomEvent('qeta-bridge-call',
    { detail: JSON.stringify({ id: 999, name: 'greet', args: { name: 'frame' } }) })));
  const post = (body) => fetch('/report', { method: 'POST', body: JSON.stringify(body) });
  const handler = window.webkit?.messageHandlers?.qeta;
  if (handler) {
    Promise.resolve(handler.postMessage(JSON.stringify({ name: 'greet', args: { name: 'frame' } })))
      .then((v) => { report.posted = 'answered ' + v; }, (e) => { report.posted = 'rejected'; })
      .finally(() => post(report));
  } else {
    post(report);
  }
</script>`;

describe('navigation and frames', () => {
  let app;
  let dataDir;
  // Addresses handed over go to a recorder, never to a real browser on the machine.
  let handler;
  before(async () => {
    handler = recordingHandler();
    dataDir = makeDataDir();
    app = await App.launch({ dataDir, env: handler.env });
    await app.waitFor(LIBRARIES_LOADED, { what: 'every library' });
  });
  after(async () => {
    await app?.quit();
    removeDataDir(dataDir);
    handler?.remove();
  });

  test('links and scripts that lead away from the local origin do not replace the page', async (t) => {
    // Each row: what the learner or a script does, and the line the host writes once it has decided
    // (handed the address over, or refused it); the page is checked after that decision, not after
    // a pause. Links are clicked with the pointer, as a learner's click (scripts' clicks on links
    // to new windows are blocked before the host is asked).
    // A script's navigation to a web address is judged at the response: a live loopback page.
    const server = createServer((request, response) => response.end('a page elsewhere'));
    await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
    t.after(() => server.close());
    const away = `http://127.0.0.1:${server.address().port}/away`;
    const opened = (address) => `qeta: opening externally: ${address}`;
    const refused = (address) => `qeta: refused navigation to ${address}`;
    const link = (href, target = '') => ({ href, target });
    const cases = [
      ['web link in the page', link('https://example.org/partners'), opened('https://example.org/partners')],
      ['web link to a new window', link('https://example.org/news', '_blank'), opened('https://example.org/news')],
      ['mail link', link('mailto:someone@example.org'), opened('mailto:someone@example.org')],
      ['file-transfer link (outside the scope)', link('ftp://example.org/file.zip'), refused('ftp://example.org/file.zip')],
      ['script navigation', `location.href = '${away}'`, opened(away)],
      ['blank page', `location.href = 'about:blank'`, refused('about:blank')],
    ];
    for (const [name, action, decided] of cases) {
      const from = app.outputLength;
      await app.run('window.qetaTestMarker = arguments[0]; return true;', name);
      if (typeof action === 'string') {
        await app.run(`${action}; return true;`);
      } else {
        // Made as the application's own outside links are (the router keeps the others to itself).
        await app.run(`document.getElementById('qeta-test-link')?.remove();
          const link = Object.assign(document.createElement('a'), {
            id: 'qeta-test-link', href: arguments[0], target: arguments[1], className: 'link external',
            textContent: 'outside link' });
          link.style.cssText = 'position: fixed; top: 0; left: 0; width: 200px; height: 80px; z-index: 100000; background: white';
          document.body.append(link);
          return true;`, action.href, action.target);
        await app.pointerClick('#qeta-test-link');
      }
      await app.waitForOutput(decided, { from, what: `the host's decision on the ${name}` });
      const state = await app.run('return [location.href, window.qetaTestMarker]');
      assert.deepEqual(state, ['qeta://app/index.html', name], name);
    }
    // A script may not open a window (no learner asked for it): nothing opens and the page stays.
    assert.equal(await app.run(`return window.open('https://example.org/')`), null);
    assert.equal(await app.run('return location.href'), 'qeta://app/index.html');
    // Outside the external-open scope: refused, never handed to a handler.
    assert.deepEqual(handler.received().filter((address) => address.startsWith('ftp:')), []);
  });

  test('a frame of another origin loads but cannot reach the bridge', async () => {
    let resolveReport;
    const reported = new Promise((ok) => (resolveReport = ok));
    const server = createServer((request, response) => {
      if (request.method === 'POST' && request.url === '/report') {
        let body = '';
        request.on('data', (d) => (body += d));
        request.on('end', () => resolveReport(JSON.parse(body)));
        response.end('ok');
        return;
      }
      response.setHeader('content-type', 'text/html');
      response.end(FRAME_PAGE);
    });
    await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
    try {
      const src = `http://127.0.0.1:${server.address().port}/frame.html`;
      await app.run(`
        window.qetaFrameReplies = [];
        document.addEventListener('qeta-bridge-reply', (e) => window.qetaFrameReplies.push(e.detail));
        const frame = Object.assign(document.createElement('iframe'), { src: arguments[0] });
        document.body.append(frame);
        return true;`, src);
      const report = await Promise.race([reported, sleep(15000).then(() => 'no report')]);
      assert.deepEqual(report, {
        handler: 'undefined',
        helper: 'undefined',
        topHelper: 'threw SecurityError',
        topEvent: 'threw SecurityError',
      });
      // The top frame still reaches the bridge. Calls are answered in order, so once its answer is
      // back, an answer to anything the frame managed to send would be back too.
      assert.match(await app.run(`return qetaHost.invoke('greet', { name: 'top' })`), /^Hello, top!/);
      const replies = JSON.stringify(await app.run('return window.qetaFrameReplies'));
      assert.ok(!replies.includes('frame'), `the frame got an answer: ${replies}`);
      // The page is still the application.
      assert.equal(await app.run('return location.href'), 'qeta://app/index.html');
    } finally {
      server.close();
    }
  });
});
