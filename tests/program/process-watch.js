// Watching a process by id through /proc (the program is the WebDriver's child, not ours).
import { readFileSync, readdirSync } from 'node:fs';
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

/** Direct children of a process (every thread's), by /proc. */
export function childrenOf(pid) {
  const out = [];
  try {
    for (const task of readdirSync(`/proc/${pid}/task`)) {
      const line = readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8').trim();
      if (line) out.push(...line.split(' ').map(Number));
    }
  } catch {
    // gone meanwhile
  }
  return out;
}

/** The process's command name (as ps shows it, at most 15 characters), or null once gone. */
export function commandName(pid) {
  try {
    return readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    return null;
  }
}

/** The process and all its descendants, parents first. */
export function processTree(pid) {
  const all = [pid];
  for (let i = 0; i < all.length; i += 1) all.push(...childrenOf(all[i]));
  return all;
}

/**
 * The program's web view process of the given kind ('WebKitWebProcess' or
 * 'WebKitNetworkProcess'), found among its children; throws naming it when there is none.
 */
export function webkitChild(pid, kind) {
  // /proc cuts command names at 15 characters.
  const found = childrenOf(pid).find((child) => commandName(child) === kind.slice(0, 15));
  if (!found) throw new Error(`the program (pid ${pid}) has no ${kind} child`);
  return found;
}

/** SIGKILL to the process and every descendant at once (children first), as a hard stop. */
export function killTree(pid) {
  for (const id of processTree(pid).reverse()) {
    try {
      process.kill(id, 'SIGKILL');
    } catch {
      // already gone
    }
  }
}
