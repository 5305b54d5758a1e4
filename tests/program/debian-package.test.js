// The Debian package: `cpack -G DEB` makes a package that lintian accepts without errors, which
// unpacked into a scratch root holds the program, its desktop entry, icons, copyright file and
// manual page, and whose installed program starts and shows its home page.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { accessSync, constants, existsSync, readdirSync, readFileSync, readlinkSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { App, buildDir, makeDataDir, removeDataDir } from './harness.js';

const ID = 'en-raveveziz.davizov.qeta-app';

/** Runs a command to the end; fails naming it when it does not succeed. */
function run(command, args) {
  const result = spawnSync(command, args, { encoding: 'utf8', maxBuffer: 64 << 20 });
  if (result.error) throw new Error(`${command} could not run: ${result.error.message}`);
  return result;
}

describe('the Debian package', () => {
  let scratch;
  let deb;
  let root;
  before(() => {
    scratch = makeDataDir();
    const made = run('cpack', ['-G', 'DEB', '-B', join(scratch, 'out'), '--config', join(buildDir, 'CPackConfig.cmake')]);
    assert.equal(made.status, 0, `cpack failed:\n${made.stdout}\n${made.stderr}`);
    const debs = readdirSync(join(scratch, 'out')).filter((name) => name.endsWith('.deb'));
    assert.equal(debs.length, 1, `cpack made ${debs.join(', ') || 'no package'}`);
    deb = join(scratch, 'out', debs[0]);
    root = join(scratch, 'root');
    const unpacked = run('dpkg-deb', ['-x', deb, root]);
    assert.equal(unpacked.status, 0, unpacked.stderr);
  });
  after(() => removeDataDir(scratch));

  test('lintian reports no error', () => {
    const checked = run('lintian', ['--fail-on', 'error', '--tag-display-limit', '0', deb]);
    const errors = checked.stdout.split('\n').filter((line) => line.startsWith('E:'));
    assert.deepEqual(errors, []);
    assert.equal(checked.status, 0, `lintian failed:\n${checked.stdout}\n${checked.stderr}`);
  });

  test('its control fields name the program and what it needs', () => {
    const field = (name) => run('dpkg-deb', ['-f', deb, name]).stdout.trim();
    assert.equal(field('Package'), 'qeta-zudadir');
    assert.equal(field('Version'), '0.0.2');
    assert.equal(field('Section'), 'education');
    assert.match(field('Depends'), /libwebkit2gtk-4\.1-0/, 'dependencies read from the executable');
  });

  test('it holds the program, its desktop entry, icons, copyright file and manual page', () => {
    const program = join(root, 'usr/bin/qeta-zudadir');
    accessSync(program, constants.X_OK);
    const entry = readFileSync(join(root, `usr/share/applications/${ID}.desktop`), 'utf8').split('\n');
    assert.ok(entry.includes('Exec=qeta-zudadir'), 'the entry starts the installed program');
    assert.ok(entry.includes(`Icon=${ID}`));
    for (const size of ['32x32', '128x128', '256x256']) {
      assert.ok(existsSync(join(root, `usr/share/icons/hicolor/${size}/apps/${ID}.png`)), `the ${size} icon`);
    }
    const copyright = readFileSync(join(root, 'usr/share/doc/qeta-zudadir/copyright'), 'utf8');
    assert.match(copyright, /^Format: https:\/\/www\.debian\.org\/doc\/packaging-manuals\/copyright-format\/1\.0\//);
    assert.ok(existsSync(join(root, 'usr/share/man/man1/qeta-zudadir.1.gz')));
  });

  test('the installed program starts and shows its home page', async () => {
    const dataDir = makeDataDir();
    const installed = join(root, 'usr/bin/qeta-zudadir');
    const app = await App.launch({ dataDir, binary: installed });
    try {
      assert.equal(readlinkSync(`/proc/${app.pid}/exe`), installed, 'the unpacked copy is the one running');
      await app.waitForHome();
      assert.equal(await app.run('return !!document.querySelector(\'.page[data-name="index-page"] .home-mcqs\');'), true, 'the home page\'s tiles');
    } finally {
      await app.quit();
      removeDataDir(dataDir);
    }
  });
});
