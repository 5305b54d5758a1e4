// Small scratch file systems for the cases that need a disk to fill or a folder to make read-only
// (root only; where mounting is refused the callers skip and say so).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

/** Mounts a tmpfs of `size` (e.g. '512m') at a new folder; null where mounting is not allowed. */
export function mountTmpfs(size) {
  const dir = mkdtempSync(join(tmpdir(), 'qeta-tmpfs-'));
  try {
    execFileSync('mount', ['-t', 'tmpfs', '-o', `size=${size}`, 'tmpfs', dir], { stdio: 'pipe' });
    return dir;
  } catch {
    rmSync(dir, { recursive: true, force: true });
    return null;
  }
}

/** Makes the mount read-only or writable again. */
export function remount(dir, mode) {
  execFileSync('mount', ['-o', `remount,${mode}`, dir]);
}

/** Unmounts (writable first, lazily if a process still holds it) and removes the folder. */
export function unmountTmpfs(dir) {
  remount(dir, 'rw');
  execFileSync('umount', ['-l', dir]);
  rmSync(dir, { recursive: true, force: true });
}
