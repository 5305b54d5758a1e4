// The packer and the qeta-bundle tool on a small tree of their own: listing, exact reads, the
// HTTP server's fallbacks and media types, and the refusals.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, writeFileSync, existsSync } from 'node:fs';
import { networkInterfaces } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { bundlePacker, bundleTool, makeDataDir, removeDataDir } from './harness.js';

const TREE = {
  'index.html': '<!doctype html><title>start</title>',
  'pages/notes.html': '<div class="page" data-name="notes-page"></div>',
  'img/logo.png': Buffer.from('89504e470d0a1a0a0000000d49484452', 'hex'),
  'img/qeta-logo.png': Buffer.from('89504e470d0a1a0a0000000d49484452', 'hex'),
  'assets/js/db.js': `const students = ${JSON.stringify({ f5: 'Ondée '.repeat(20000) })};\n`,
  'assets/fonts/icons.woff2': 'wOF2....',
  'assets/start-sound.mp3': 'ID3\u0003....',
};

describe('qeta-bundle-pack and qeta-bundle', () => {
  let dir;
  let blob;
  const tool = (...args) => spawnSync(bundleTool, ['--bundle', blob, ...args], { timeout: 20000 });

  before(() => {
    dir = makeDataDir();
    for (const [path, content] of Object.entries(TREE)) {
      mkdirSync(dirname(join(dir, 'stage', path)), { recursive: true });
      writeFileSync(join(dir, 'stage', path), content);
    }
    blob = join(dir, 'bundle.bin');
    const pack = spawnSync(bundlePacker, [join(dir, 'stage'), blob], { encoding: 'utf8' });
    assert.equal(pack.status, 0, pack.stderr);
    assert.match(pack.stdout, /7 entries, 6 blocks/);
  });
  after(() => removeDataDir(dir));

  test('lists every path and prints an entry byte for byte', () => {
    const list = tool('list').stdout.toString().trim().split('\n').map((l) => l.split('\t')[0]);
    assert.deepEqual(list, Object.keys(TREE).map((p) => `/${p}`).sort());
    for (const path of ['assets/js/db.js', 'img/logo.png']) {
      assert.deepEqual(tool('cat', `/${path}`).stdout, Buffer.from(TREE[path]), path);
    }
    const missing = tool('cat', '/pages/logout.html');  // cat is exact: no fallbacks
    assert.equal(missing.status, 1);
    assert.match(missing.stderr.toString(), /no entry \/pages\/logout\.html/);
  });

  test('serves on 127.0.0.1 with the fallbacks and media types of the program', async () => {
    const server = spawn(bundleTool, ['--bundle', blob, 'serve', '0']);
    try {
      const base = await new Promise((ok, fail) => {
        server.stdout.on('data', (d) => {
          const found = /serving (http:\/\/127\.0\.0\.1:\d+)\//.exec(String(d));
          if (found) ok(found[1]);
        });
        server.on('exit', () => fail(new Error('the server ended')));
      });
      const cases = [
        ['/index.html', 'index.html', 'text/html; charset=utf-8'],
        ['/pages/notes', 'pages/notes.html', 'text/html; charset=utf-8'],
        ['/pages/logout.html', 'index.html', 'text/html; charset=utf-8'],
        ['/index.html?lang=fr#home', 'index.html', 'text/html; charset=utf-8'],
        ['/INDEX.HTML', 'index.html', 'text/html; charset=utf-8'],
        ['/assets/js/db.js', 'assets/js/db.js', 'text/javascript; charset=utf-8'],
        ['/img/qeta-logo.png', 'img/qeta-logo.png', 'image/png'],
        ['/assets/fonts/icons.woff2', 'assets/fonts/icons.woff2', 'font/woff2'],
        ['/assets/start-sound.mp3', 'assets/start-sound.mp3', 'audio/mpeg'],
      ];
      for (const [request, answeredBy, type] of cases) {
        const response = await fetch(base + request);
        assert.equal(response.status, 200, request);
        assert.equal(response.headers.get('content-type'), type, request);
        assert.deepEqual(Buffer.from(await response.arrayBuffer()), Buffer.from(TREE[answeredBy]), request);
      }
      // Only loopback listens.
      const port = new URL(base).port;
      const outside = Object.values(networkInterfaces()).flat()
        .find((a) => a.family === 'IPv4' && !a.internal);
      if (outside) {
        await assert.rejects(fetch(`http://${outside.address}:${port}/index.html`));
      }
    } finally {
      server.kill();
    }
  });

  test('refuses bad input with a clear error', () => {
    mkdirSync(join(dir, 'empty'));
    const out = join(dir, 'empty.bin');
    const cases = [
      [[bundlePacker, join(dir, 'empty'), out], /nothing to pack/],
      [[bundlePacker, join(dir, 'missing'), out], /not a folder/],
      [[bundleTool, '--bundle', join(dir, 'stage', 'index.html'), 'list'], /not a bundle/],
      [[bundleTool, '--bundle', join(dir, 'nothing.bin'), 'list'], /cannot open/],
      [[bundleTool, '--bundle', blob, 'serve', 'eighty'], /not a port number/],
    ];
    for (const [[command, ...args], message] of cases) {
      const run = spawnSync(command, args, { encoding: 'utf8', timeout: 20000 });
      assert.notEqual(run.status, 0, args.join(' '));
      assert.match(run.stderr, message, args.join(' '));
    }
    assert.equal(existsSync(out), false, 'a failed pack leaves no blob behind');
  });
});
