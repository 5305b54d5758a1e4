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

  test('links and scripts that lead away from the local origin do not replace the page', async () => {
    const cases = [
      ['web link in the page', `a('https://example.org/partners')`],
      ['web link to a new window', `a('https://example.org/partners', '_blank')`],
      ['mail link', `a('mailto:someone@example.org')`],
      ['file-transfer link (outside the scope)', `a('ftp://example.org/file.zip')`],
      ['script navigation', `location.href = 'http://127.0.0.1:9/'`],
      ['window.open', `window.open('https://example.org/')`],
      ['blank page', `location.href = 'about:blank'`],
    ];
    for (const [name, action] of cases) {
      await app.run(`
        window.qetaTestMarker = ${JSON.stringify(name)};
        const a = (href, target) => {
          const link = Object.assign(document.createElement('a'), { href, target: target ?? '' });
          document.body.append(link);
          link.click();
          link.remove();
        };
        ${action};
        return true;`);
      await sleep(1500);
      const state = await app.run('return [location.href, window.qetaTestMarker]');
      assert.deepEqual(state, ['qeta://app/index.html', name], name);
    }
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
      await sleep(500);
      assert.deepEqual(await app.run('return window.qetaFrameReplies'), []);
      // The top frame still reaches it, and the page is still the application.
      assert.match(await app.run(`return qetaHost.invoke('greet', { name: 'top' })`), /^Hello, top!/);
      assert.equal(await app.run('return location.href'), 'qeta://app/index.html');
    } finally {
      server.close();
    }
  });
});
