// The real program, built to talk to a learning server on loopback, backs up a score and reads
// the server's answer: the web view sends the request from the application's own origin and the
// server's CORS headers let it read the reply.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { App, buildDir, bundlePacker, makeDataDir, removeDataDir } from './harness.js';
import { startLearningServer } from '../support/learning-server.mjs';

const root = resolve(import.meta.dirname, '../..');
const CONTENT_DB = join(buildDir, 'gen/assets/js/db.js');

describe('score backup from the program', () => {
  let server;
  let work;
  let bundle;
  let dataDir;
  before(async () => {
    server = await startLearningServer();
    work = mkdtempSync(join(tmpdir(), 'qeta-online-program-'));
    const stage = join(work, 'stage');
    bundle = join(work, 'bundle.bin');
    if (!existsSync(CONTENT_DB)) throw new Error(`${CONTENT_DB} is not built: build the project first`);
    execFileSync(process.execPath, [join(root, 'web/build/stage.mjs'), '--out', stage, '--db', CONTENT_DB, '--base-url', server.url], { cwd: root });
    execFileSync(bundlePacker, [stage, bundle]);
    dataDir = makeDataDir();
  });
  after(async () => {
    removeDataDir(dataDir);
    rmSync(work, { recursive: true, force: true });
    await server.close();
  });

  test('a stored attempt is backed up from qeta://app and the reply is read', async () => {
    const app = await App.launch({ dataDir, args: ['--bundle', bundle] });
    try {
      await app.waitForHome();
      await app.run(`
        const date = Date.UTC(2026, 10, 2, 8);
        const attempt = { _numerical_order: 1, _date: date, subject: 'Biology', topic: 'Cells',
          report: { class: '5', correct: ['1'], wrong: [{ qn_id: '2', u_ans: 'b' }], percentage: '50.00',
            date: new Date(date), time: '0 : 1 : 5', _numerical_order: 1, qns: ['1', '2'] } };
        return setItem('uscore_status_5', [attempt]).then(() => { sync_scores(); return true; });`);
      const [request] = await server.waitForRequests('backup_udata', { timeoutMs: 20000 });
      assert.equal(request.headers.origin, 'qeta://app');
      assert.equal(Object.fromEntries(request.form)['quiz[0][report][percentage]'], '50.00');
      await app.waitFor(`return [...document.querySelectorAll('.toast .toast-text')]
        .some((toast) => toast.textContent === 'Your data has been synchronised!');`, { what: 'the synchronised toast' });
    } finally {
      await app.quit();
    }
  });
});
