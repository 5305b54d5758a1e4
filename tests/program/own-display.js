// A private X server for a test that takes its display away.
import { spawn } from 'node:child_process';

/**
 * Starts Xvfb on a free display number (Xvfb picks it and reports it on a pipe).
 * @returns {Promise<{ name: string, stop: () => Promise<void> }>}
 */
export function startDisplay() {
  const child = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp', '-noreset'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  let log = '';
  child.stderr.on('data', (d) => (log += d));
  const exited = new Promise((ok) => child.once('exit', ok));
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
    await exited;
  };
  return new Promise((resolve, reject) => {
    let number = '';
    const timer = setTimeout(() => {
      stop();
      reject(new Error(`timed out waiting for Xvfb to report its display: ${log}`));
    }, 10000);
    child.stdio[3].on('data', (d) => {
      number += d;
      if (number.includes('\n')) {
        clearTimeout(timer);
        resolve({ name: `:${number.trim()}`, stop });
      }
    });
    child.once('exit', () => {
      clearTimeout(timer);
      reject(new Error(`Xvfb ended before reporting its display: ${log}`));
    });
  });
}
