// `cmake --install` lays out the program, its desktop entry and its icons.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { buildDir, makeDataDir, removeDataDir } from './harness.js';

test('installs the executable, a desktop entry named after the application id, and icons', () => {
  const prefix = makeDataDir();
  try {
    const run = spawnSync('cmake', ['--install', buildDir, '--prefix', prefix], { encoding: 'utf8' });
    assert.equal(run.status, 0, run.stderr);
    const id = 'en-raveveziz.davizov.qeta-app';
    assert.ok(existsSync(join(prefix, 'bin/qeta-zudadir')));
    const entry = readFileSync(join(prefix, `share/applications/${id}.desktop`), 'utf8');
    for (const line of ['Type=Application', 'Name=Qeta Zudadir Raveveziz Valdoria en',
      'Exec=qeta-zudadir', `Icon=${id}`, `StartupWMClass=${id}`, 'Terminal=false']) {
      assert.ok(entry.split('\n').includes(line), line);
    }
    for (const size of ['32x32', '128x128', '256x256']) {
      assert.ok(existsSync(join(prefix, `share/icons/hicolor/${size}/apps/${id}.png`)), size);
    }
  } finally {
    removeDataDir(prefix);
  }
});
