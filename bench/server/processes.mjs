// Starting and stopping the servers the benchmarks load: qeta-server on SQLite or PostgreSQL,
// the loopback test server as the floor, and fresh PostgreSQL databases in the scratch cluster
// that scripts/with-postgres.sh provides.
import { spawn, execFileSync } from 'node:child_process';
import net from 'node:net';
import { once } from 'node:events';

// A benchmark that ends on an error must not leave its servers running.
const children = new Set();
process.on('exit', () => {
  for (const child of children) if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
});
function track(child) {
  children.add(child);
  child.once('exit', () => children.delete(child));
  return child;
}

/** A free TCP port on 127.0.0.1 (free when asked; the server binds it a moment later). */
export async function freePort() {
  const probe = net.createServer();
  probe.listen(0, '127.0.0.1');
  await once(probe, 'listening');
  const { port } = /** @type {net.AddressInfo} */ (probe.address());
  probe.close();
  await once(probe, 'close');
  return port;
}

/** Resolves once a TCP connection to the port succeeds; rejects naming the server after `limitMs`. */
export async function waitForPort(port, what, limitMs = 30000, child = null) {
  const deadline = Date.now() + limitMs;
  for (;;) {
    if (child && child.exitCode !== null) throw new Error(`${what} exited with ${child.exitCode} before listening`);
    const ok = await new Promise((resolve) => {
      const socket = net.connect(port, '127.0.0.1');
      socket.once('connect', () => { socket.destroy(); resolve(true); });
      socket.once('error', () => resolve(false));
    });
    if (ok) return;
    if (Date.now() > deadline) throw new Error(`${what} not listening on 127.0.0.1:${port} after ${limitMs} ms`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

/**
 * Starts `qeta-server` and waits until it listens. Its output goes to the benchmark's stderr
 * only when it fails to start.
 * @param {string} binary
 * @param {{ data: string, port: number, database?: string, seed?: string }} options
 */
export async function startQetaServer(binary, { data, port, database, seed }) {
  const args = ['--data', data, '--listen', `127.0.0.1:${port}`];
  if (database) args.push('--database', database);
  if (seed) args.push('--seed', seed);
  const child = track(spawn(binary, args, { stdio: ['ignore', 'pipe', 'pipe'] }));
  let output = '';
  child.stdout.on('data', (chunk) => { output += chunk; });
  child.stderr.on('data', (chunk) => { output += chunk; });
  try {
    await waitForPort(port, `qeta-server ${args.join(' ')}`, 60000, child);
  } catch (err) {
    child.kill('SIGKILL');
    throw new Error(`${err.message}\n${output}`);
  }
  return {
    child,
    url: `http://127.0.0.1:${port}/DESKTOP/SERVER/api_v3/`,
    output: () => output,
    /** Ends the server with `signal` and waits for it to be gone. */
    stop: async (signal = 'SIGTERM') => {
      if (child.exitCode !== null || child.signalCode !== null) return;
      const gone = once(child, 'exit');
      child.kill(signal);
      await gone;
    },
  };
}

/** Starts the loopback test server in a process of its own. */
export async function startMockServer(script) {
  const child = track(spawn(process.execPath, [script], { stdio: ['ignore', 'pipe', 'inherit'] }));
  let seen = '';
  const url = await new Promise((resolve, reject) => {
    child.stdout.on('data', (chunk) => {
      seen += chunk;
      const match = /serving (\S+)/.exec(seen);
      if (match) resolve(match[1]);
    });
    child.once('exit', (code) => reject(new Error(`the test server exited with ${code} before serving`)));
  });
  return {
    child,
    url,
    stop: async () => {
      if (child.exitCode !== null) return;
      const gone = once(child, 'exit');
      child.kill('SIGTERM');
      await gone;
    },
  };
}

/**
 * A new, empty database in the cluster of `clusterUrl` (a postgresql:// URL whose database may
 * be dropped by name); returns its URL.
 * @param {string} clusterUrl
 * @param {string} name letters, digits and underscores
 */
export function freshPostgresDatabase(clusterUrl, name) {
  const env = { ...process.env, PGOPTIONS: '-c client_min_messages=warning' };
  for (const sql of [`DROP DATABASE IF EXISTS ${name}`, `CREATE DATABASE ${name}`]) {
    execFileSync('psql', [clusterUrl, '-v', 'ON_ERROR_STOP=1', '-qAtc', sql], { stdio: 'inherit', env });
  }
  // libpq's socket form "postgresql://user@/db?host=/tmp/..." is no WHATWG URL: edit the text.
  return clusterUrl.replace(/^(postgres(?:ql)?:\/\/[^/?]*)(?:\/[^?]*)?/, `$1/${name}`);
}
