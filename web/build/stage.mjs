// Lays out the front end as the bundle holds it: src/ as it stands, the npm libraries at their
// bundle paths, the page logic built from web/ into one classic script, and the content database.
// Usage: node web/build/stage.mjs --out DIR [--db FILE] [--base-url URL]
import { cp, mkdir, rm, copyFile, access, readFile } from 'node:fs/promises';
import { createHash } from 'node:crypto';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { LIBRARIES } from './libraries.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const { values: opts } = parseArgs({
  options: { out: { type: 'string' }, db: { type: 'string' }, 'base-url': { type: 'string', default: '' } },
});
if (!opts.out) {
  console.error('stage: --out DIR is required');
  process.exit(2);
}
const out = resolve(opts.out);
const exists = (p) => access(p).then(() => true, () => false);

await rm(out, { recursive: true, force: true });
await cp(join(root, 'src'), out, { recursive: true });
for (const [from, to] of LIBRARIES) {
  await mkdir(dirname(join(out, to)), { recursive: true });
  await copyFile(join(root, 'node_modules', from), join(out, to));
}

// A fingerprint of the content lets a start skip rewriting content the store already holds.
const contentFingerprint = opts.db
  ? createHash('sha256').update(await readFile(resolve(opts.db))).digest('hex')
  : '';

const entry = join(root, 'web', 'index.js');
if (await exists(entry)) {
  const { build } = await import('esbuild');
  await build({
    entryPoints: [entry],
    outfile: join(out, 'assets/js/functions.js'),
    bundle: true,
    format: 'iife',
    target: 'safari15',
    charset: 'utf8',
    legalComments: 'none',
    define: {
      __QETA_BASE_URL__: JSON.stringify(opts['base-url']),
      __QETA_CONTENT_FP__: JSON.stringify(contentFingerprint),
    },
    logLevel: 'warning',
  });
}
if (opts.db) {
  await mkdir(join(out, 'assets/js'), { recursive: true });
  await copyFile(resolve(opts.db), join(out, 'assets/js/db.js'));
}
