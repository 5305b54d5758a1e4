// The real learning server, qeta-server from the build, for the browser and program tests: started
// on a free loopback port with its own scratch data folder, its database readable from the test,
// stopped (or killed) at the end.
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const root = resolve(import.meta.dirname, '../..');
const buildDir = resolve(root, process.env.QETA_BUILD_DIR ?? 'build/release');
export const serverBinary = join(buildDir, 'server/qeta-server');
/** The seed of the shipped content's education system and subjects. */
export const SHIPPED_SEED = join(root, 'server/seed/shipped.yaml');
export const BASE_PATH = '/DESKTOP/SERVER/api_v3/';

/**
 * Starts qeta-server and waits until it says where it listens.
 * @param {object} [options]
 * @param {string[]} [options.seeds] seed files, applied in order
 * @param {string[]} [options.args] further command-line arguments (--allow-origin ...)
 * @param {string} [options.dataDir] a data folder to reuse (kept at close); a fresh one otherwise
 * @param {number} [options.port] 0 (default) for any free port
 * @param {number} [options.timeoutMs]
 */
export async function startQetaServer({ seeds = [SHIPPED_SEED], args = [], dataDir, port: wanted = 0, timeoutMs = 20000 } = {}) {
  const ownDir = dataDir ? null : mkdtempSync(join(tmpdir(), 'qeta-server-'));
  const dir = dataDir ?? /** @type {string} */ (ownDir);
  const seedArgs = seeds.flatMap((file) => ['--seed', file]);
  const child = spawn(serverBinary, ['--data', dir, '--listen', `127.0.0.1:${wanted}`, ...seedArgs, ...args], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  let errors = '';
  child.stderr.on('data', (chunk) => (errors += chunk));
  const port = await new Promise((resolvePort, reject) => {
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      reject(new Error(`qeta-server did not say where it listens within ${timeoutMs} ms: ${output}${errors}`));
    }, timeoutMs);
    child.stdout.on('data', (chunk) => {
      output += chunk;
      const match = output.match(/listening on http:\/\/127\.0\.0\.1:(\d+)\//);
      if (match) {
        clearTimeout(timer);
        resolvePort(Number(match[1]));
      }
    });
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`qeta-server exited (${code}) before listening: ${errors}`));
    });
  });
  const exited = new Promise((resolveExit) => child.once('exit', resolveExit));
  const database = join(dir, 'qeta-server.sqlite3');

  let stopping;
  /** @param {NodeJS.Signals} signal */
  function stop(signal) {
    stopping ??= (async () => {
      if (child.exitCode === null && child.signalCode === null) child.kill(signal);
      await exited;
      if (ownDir) rmSync(ownDir, { recursive: true, force: true });
    })();
    return stopping;
  }

  return {
    port,
    origin: `http://127.0.0.1:${port}`,
    url: `http://127.0.0.1:${port}${BASE_PATH}`,
    dataDir: dir,
    /**
     * Rows of a query on the server's database, as objects.
     * @param {string} sql
     * @returns {Record<string, any>[]}
     */
    query(sql) {
      const text = execFileSync('sqlite3', ['-readonly', '-json', database, sql], { encoding: 'utf8' });
      return text.trim() === '' ? [] : JSON.parse(text);
    },
    /**
     * Posts a form to an operation, as the program does, and returns the parsed reply.
     * @param {string} operation a path under the base path, e.g. "Misc/add_user"
     * @param {Record<string, string> | string} fields the fields, or a body already encoded
     */
    async post(operation, fields) {
      const response = await fetch(`http://127.0.0.1:${port}${BASE_PATH}${operation}`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/x-www-form-urlencoded; charset=UTF-8' },
        body: typeof fields === 'string' ? fields : new URLSearchParams(fields).toString(),
      });
      return response.json();
    },
    /** Stops the server (SIGTERM) and removes its own data folder. */
    close: () => stop('SIGTERM'),
    /** Ends the server at once, as a power cut would. */
    kill: () => stop('SIGKILL'),
  };
}
