// The real program's window and start page: title, fixed 400 x 700 size, application id, every
// library of the start page loaded, and the bridge answering the top frame.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import {
  App, LIBRARIES_LOADED, WINDOW_TITLE, makeDataDir, removeDataDir, windowProperties,
} from './harness.js';

describe('the program window', () => {
  let app;
  let dataDir;
  before(async () => {
    dataDir = makeDataDir();
    app = await App.launch({ dataDir });
  });
  after(async () => {
    await app?.quit();
    removeDataDir(dataDir);
  });

  test('shows the title, the application id, the icon and a fixed 400 x 700 size', async () => {
    const { props, geometry, iconSize } = windowProperties();
    assert.match(props, new RegExp(`WM_NAME\\(\\w+\\) = "${WINDOW_TITLE}"`));
    assert.match(props, /WM_CLASS\(STRING\) = "en-raveveziz\.davizov\.qeta-app"/);
    // Not resizable: the window manager is told minimum = maximum = the window's size.
    assert.match(props, /minimum size: 400 by 700/);
    assert.match(props, /maximum size: 400 by 700/);
    assert.match(geometry, /Width: 400\n/);
    assert.match(geometry, /Height: 700\n/);
    assert.deepEqual(await app.run('return [innerWidth, innerHeight]'), [400, 700]);
    assert.deepEqual(iconSize, [256, 256], 'the window icon from the 256 x 256 RGBA data');
  });

  test('loads the start page from the local origin with every library', async () => {
    assert.equal(await app.waitFor(LIBRARIES_LOADED, { what: 'every library' }), true);
    assert.equal(await app.run('return location.href'), 'qeta://app/index.html');
  });

  test('plays a sound of the local origin to its end', async () => {
    // WebKitGTK's media player cannot read the custom scheme itself; the shell's shim must.
    const outcome = await app.run(`return new Promise((done) => {
      const audio = new Audio('assets/good.mp3');
      audio.onended = () => done('ended');
      audio.onerror = () => done('error ' + audio.error?.code);
      audio.play().catch((e) => done('rejected ' + e.name));
      setTimeout(() => done('still playing after 10 s'), 10000);
    })`);
    assert.equal(outcome, 'ended');
  });

  test('answers greet and refuses other commands through window.qetaHost.invoke', async () => {
    const cases = [
      [['greet', { name: 'Ada' }], 'ok: Hello, Ada! This greeting was sent by the desktop host.'],
      [['greet', { name: '' }], 'ok: Hello, ! This greeting was sent by the desktop host.'],
      [['greet', { name: 7 }], /^error: invalid args `name` for command `greet`: .+/],
      [['greet', {}], /^error: invalid args `name` for command `greet`: .+/],
      [['Greet', { name: 'Ada' }], 'error: command Greet not found'],
    ];
    for (const [[name, args], expected] of cases) {
      const reply = await app.run(
        `return window.qetaHost.invoke(arguments[0], arguments[1])
           .then((v) => 'ok: ' + v, (e) => 'error: ' + e.message)`,
        name,
        args,
      );
      if (expected instanceof RegExp) assert.match(reply, expected, name);
      else assert.equal(reply, expected, name);
    }
  });
});
