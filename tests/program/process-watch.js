// Watching a process by id through /proc (the program is the WebDriver's child, not ours).
import { readFileSync } from 'node:fs';
import { setTimeout as sleep } from 'node:timers/promises';

/** True while the process exists and has not exited (a zombie has exited). */
export function isRunning(pid) {
  try {
    return !readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].startsWith('Z');
  } catch {
    return false;
  }
}

/**
 * Waits until the process has exited; throws naming `what` after `timeout` ms.
 * @returns {Promise<number>} milliseconds waited
 */
export async function waitForExit(pid, { timeout, what }) {
  const start = Date.now();
  while (isRunning(pid)) {
    if (Date.now() - start > timeout) throw new Error(`timed out after ${timeout} ms waiting for ${what}`);
    await sleep(25);
  }
  return Date.now() - start;
}
