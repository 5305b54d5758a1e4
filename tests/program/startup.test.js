// Start-up failures: a shell that cannot start ends the program with the fatal message, and a
// misspelt test switch is refused before anything touches the user's data.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { test } from 'node:test';

import { executable } from './harness.js';

test('without a display the program reports that running failed and exits non-zero', () => {
  const env = { ...process.env };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const run = spawnSync(executable, [], { env, encoding: 'utf8', timeout: 20000 });
  assert.notEqual(run.status, 0);
  assert.match(run.stderr, /^error: running the application failed: .+/m);
});

test('a misspelt switch is refused', () => {
  const run = spawnSync(executable, ['--datadir', '/tmp/x'], { encoding: 'utf8', timeout: 20000 });
  assert.equal(run.status, 2);
  assert.match(run.stderr, /unknown switch --datadir/);
});
