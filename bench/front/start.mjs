// Start-up and memory of the real program with the shipped content beside the generated
// full-scale content, and an empty page's floor, in one run: medians of N fresh processes
// (default 5), written as one table to bench/results/start.md. Never passes or fails on time.
//
// Usage: xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" node bench/front/start.mjs [--build build/release] [--runs 5] [--before CHECKOUT]
//
// One program serves all three: the shipped content is the bundle it embeds, the full-scale
// content (qeta-content generate --seed 1) and the empty page are staged and packed here and
// given with --bundle.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, renameSync, statSync, writeFileSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { setTimeout as sleep } from 'node:timers/promises';

const root = resolve(import.meta.dirname, '../..');
const { values: opts } = parseArgs({
  options: {
    build: { type: 'string', default: process.env.QETA_BUILD_DIR ?? 'build/release' },
    runs: { type: 'string', default: '5' },
    // Another checkout (e.g. the commit before a change): its front end is staged with both
    // contents too and measured in the same run, in turn with this one's, for figures before and
    // after with one program under the same load. Every content then goes with --bundle.
    before: { type: 'string' },
    // For working on one thing: only these series (empty, shipped, full; comma-separated), only
    // these page steps (floor, notes, evaluation, results, statistics, top scores), another table file.
    series: { type: 'string', default: 'empty,shipped,full' },
    steps: { type: 'string' },
    out: { type: 'string', default: 'bench/results/start.md' },
  },
});
const seriesWanted = opts.series.split(',').map((s) => s.trim());
const stepsWanted = opts.steps ? opts.steps.split(',').map((s) => s.trim()) : null;
process.env.QETA_BUILD_DIR = opts.build;
const { App, makeDataDir, removeDataDir } = await import('../../tests/program/harness.js');
const { pageOpenings, PAGE_MEASURES } = await import('./page-openings.mjs');

const build = resolve(root, opts.build);
const runs = Number(opts.runs);
const packer = join(build, 'tools/bundle/qeta-bundle-pack');
// Kept in the build folder between runs: the generated content, and the packed bundles, whose
// unchanged blocks (the 27 MB content) the packer reuses when it packs into them again.
const work = join(build, 'bench-start');
mkdirSync(work, { recursive: true });

const median = (values) => {
  const sorted = [...values].filter((v) => typeof v === 'number').sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
};

// The empty page raises the same home-ready mark as soon as it has loaded.
const emptyStage = join(work, 'empty');
mkdirSync(emptyStage, { recursive: true });
writeFileSync(join(emptyStage, 'index.html'), '<!doctype html><meta charset="utf-8"><script>' +
  'window.qetaHomeReady = performance.timeOrigin + performance.now();</script>');
const emptyBlob = join(work, 'empty.bin');
execFileSync(packer, [emptyStage, emptyBlob]);

// The full-scale content, staged as the build stages the shipped one (with its own fingerprint).
const fullDb = join(work, 'fullscale-db.js');
if (!existsSync(fullDb)) {
  execFileSync(join(build, 'tools/content/qeta-content'), ['generate', '--seed', '1', '--out', `${fullDb}.part`]);
  renameSync(`${fullDb}.part`, fullDb);
}
const shippedDb = join(build, 'stage/assets/js/db.js');

/** Stages a checkout's front end with a content database and packs it; yields the bundle path. */
function packFront(checkout, db, name) {
  const stage = join(work, name);
  execFileSync(process.execPath, [join(checkout, 'web/build/stage.mjs'), '--out', stage, '--db', db]);
  const blob = join(work, `${name}.bin`);
  execFileSync(packer, [stage, blob]);
  return blob;
}
const fullBlob = packFront(root, fullDb, 'fullscale');
// Without a checkout to compare, the shipped content is the program's own bundle.
const shippedArgs = opts.before ? ['--bundle', packFront(root, shippedDb, 'shipped')] : [];
const before = opts.before ? {
  shippedArgs: ['--bundle', packFront(resolve(opts.before), shippedDb, 'shipped-before')],
  fullArgs: ['--bundle', packFront(resolve(opts.before), fullDb, 'fullscale-before')],
} : null;
/** @type {Record<string, any>} facts of the page openings, by content */
const pageFacts = {};

/** Polls the page until the home page reports ready; yields its epoch milliseconds. */
async function homeReady(app, timeoutMs = 300000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const ready = await app.run('return window.qetaHomeReady || null').catch(() => null);
    if (ready) return ready;
    if (Date.now() > end) {
      const seen = await app.run(`return { href: location.href, libraries: window.qetaLibrariesLoaded,
        content: typeof qetaContentReady, startup: typeof qetaStartup }`).catch((err) => String(err));
      throw new Error(`timed out waiting for the home page to report ready; the page: ${JSON.stringify(seen)}`);
    }
    await sleep(20);
  }
}

/** Every descendant process id of pid. */
function descendants(pid) {
  const found = [];
  let tasks = [];
  try {
    tasks = readdirSync(`/proc/${pid}/task`);
  } catch {
    return found;
  }
  for (const task of tasks) {
    let children = '';
    try {
      children = readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8').trim();
    } catch {
      continue;
    }
    for (const child of children.split(' ').filter(Boolean).map(Number)) {
      found.push(child, ...descendants(child));
    }
  }
  return found;
}

function rssBytes(pid) {
  try {
    const line = readFileSync(`/proc/${pid}/status`, 'utf8').split('\n').find((l) => l.startsWith('VmRSS:'));
    return line ? Number(line.split(/\s+/)[1]) * 1024 : 0;
  } catch {
    return 0;
  }
}

const comm = (pid) => {
  try {
    return readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    return '';
  }
};

/** Resident memory of the host process and of its web content processes. */
function memory(hostPid) {
  const web = descendants(hostPid).filter((pid) => comm(pid).startsWith('WebKitWebProces'));
  return { hostRss: rssBytes(hostPid), webRss: web.reduce((sum, pid) => sum + rssBytes(pid), 0) };
}

/**
 * Memory once it has stopped moving: from 5 s on (the web view frees a large read's garbage a few
 * seconds later), read every second until two readings a second apart differ by under 1% (at
 * most 20 s more; the last reading then).
 */
async function settledMemory(pid) {
  await sleep(5000);
  let last = memory(pid);
  for (let i = 0; i < 20; i += 1) {
    await sleep(1000);
    const now = memory(pid);
    const moved = Math.abs(now.webRss + now.hostRss - last.webRss - last.hostRss);
    last = now;
    if (moved < 0.01 * (now.webRss + now.hostRss)) break;
  }
  return last;
}

/** One program run on dataDir: launch to home ready, launch to navigation start, memory. */
async function oneRun(dataDir, args, withMemory, name) {
  const launched = Date.now();
  const app = await App.launch({ dataDir, args });
  try {
    const ready = await homeReady(app);
    const origin = await app.run('return performance.timeOrigin');
    const result = { total: ready - launched, toPage: origin - launched, pageToReady: ready - origin };
    if (withMemory) {
      // Memory once start-up has the content it needs and the store is idle, and again once it
      // has settled: the read of the learner record leaves garbage the web view frees seconds later.
      await app.run('return Promise.resolve(window.qetaContentReady).then(() => true)');
      await app.run('return (window.qetaStoreIdle ? window.qetaStoreIdle() : Promise.resolve()).then(() => true)');
      Object.assign(result, memory(app.pid));
      const settled = await settledMemory(app.pid);
      result.hostRssSettled = settled.hostRss;
      result.webRssSettled = settled.webRss;
      // Every page's opening reads the learner record: the floor of opening any page.
      Object.assign(result, await app.run(`
        const t0 = performance.now();
        return getItem('userData').then((record) => ({
          readRecord: performance.now() - t0, recordBytes: JSON.stringify(record ?? null).length }));`)
        .catch(() => ({})));
      if (name !== 'empty page') {
        const { ms, facts } = await pageOpenings(app, stepsWanted);
        Object.assign(result, ms);
        pageFacts[name] = facts;
      }
    }
    await app.closeWindow({ timeout: 60000 });
    return result;
  } finally {
    await app.quit();
  }
}

/** @type {Record<string, number>} runs that failed, by series */
const failed = {};

/**
 * Runs every series in turn, one run of each per round, so that a change in the machine's load
 * falls on all of them alike.
 * @param {Array<[string, string[]]>} list [name, program arguments] of each series
 */
async function allSeries(list) {
  const sets = Object.fromEntries(list.map(([name]) => [name, { first: [], later: [] }]));
  for (let i = 0; i < runs; i += 1) {
    for (const [name, args] of list) {
      const dataDir = makeDataDir();
      try {
        const first = await oneRun(dataDir, args, false, name);
        const later = await oneRun(dataDir, args, true, name);
        sets[name].first.push(first);
        sets[name].later.push(later);
      } catch (err) {
        // A run that never reaches the home page is left out of the medians and counted.
        failed[name] = (failed[name] ?? 0) + 1;
        process.stderr.write(`${name}: run ${i + 1} failed: ${err.message}\n`);
      } finally {
        removeDataDir(dataDir);
      }
      process.stderr.write(`${name}: run ${i + 1}/${runs} done\n`);
    }
  }
  return sets;
}

const loadBefore = loadavg();
const started = Date.now();
const columns = [
  ['empty', 'empty page', ['--bundle', emptyBlob]],
  ...(before ? [
    ['shipped', 'shipped content, before', before.shippedArgs],
    ['full', 'full-scale content, before', before.fullArgs],
  ] : []),
  ['shipped', 'shipped content', shippedArgs],
  ['full', 'full-scale content', ['--bundle', fullBlob]],
].filter(([series]) => seriesWanted.includes(series)).map(([, name, args]) => [name, args]);
const sets = await allSeries(columns);
const none = { first: [], later: [] };
const shipped = sets['shipped content'] ?? none;
const full = sets['full-scale content'] ?? none;
const loadAfter = loadavg();

const milliseconds = (ms) => (Number.isNaN(ms) ? 'n/a' : `${Math.round(ms)} ms`);
const seconds = (ms) => (Number.isNaN(ms) ? 'n/a' : `${(ms / 1000).toFixed(2)} s`);
const megabytes = (bytes) => (Number.isNaN(bytes) ? 'n/a' : `${(bytes / 1e6).toFixed(1)} MB`);
const cell = (set, part, key, format) => format(median(set[part].map((r) => r[key])));
const rows = [
  ['first start (empty store): launch to home ready', 'first', 'total', seconds],
  ['first start: launch to navigation start', 'first', 'toPage', seconds],
  ['first start: navigation start to home ready', 'first', 'pageToReady', seconds],
  ['later start (store holds this content): launch to home ready', 'later', 'total', seconds],
  ['later start: navigation start to home ready', 'later', 'pageToReady', seconds],
  ['resident memory at home, host process', 'later', 'hostRss', megabytes],
  ['resident memory at home, web process', 'later', 'webRss', megabytes],
  ['resident memory at home once settled, host process', 'later', 'hostRssSettled', megabytes],
  ['resident memory at home once settled, web process', 'later', 'webRssSettled', megabytes],
  ['size of the learner record (JSON)', 'later', 'recordBytes', megabytes],
  ['one getItem of the learner record at home (a whole copy; pages now take parts of the record the store keeps)', 'later', 'readRecord', (ms) => (Number.isNaN(ms) ? 'n/a' : `${Math.round(ms)} ms`)],
  ...PAGE_MEASURES.map(([key, label]) => [label, 'later', key, milliseconds]),
].map(([label, part, key, format]) =>
  `| ${label} | ${columns.map(([name]) => cell(sets[name], part, key, format)).join(' | ')} |`);
const ratio = (key, part) =>
  (median(full[part].map((r) => r[key])) / median(shipped[part].map((r) => r[key]))).toFixed(2);

const commit = execFileSync('git', ['-C', root, 'rev-parse', '--short', 'HEAD'], { encoding: 'utf8' }).trim();
const fmtLoad = (l) => l.map((v) => v.toFixed(1)).join(' / ');
const table = [
  '# Start-up and memory: shipped and full-scale content',
  '',
  `Medians of ${runs} fresh processes of the real program (${join(opts.build, 'host/qeta-zudadir')}), ` +
    `commit ${commit}, ${new Date(started).toISOString().slice(0, 16).replace('T', ' ')} UTC, ` +
    `${cpus().length} cores. Load average (1 / 5 / 15 min) ${fmtLoad(loadBefore)} before and ` +
    `${fmtLoad(loadAfter)} after: the machine is shared, and every figure grows with its load.`,
  `Content database: shipped ${megabytes(statSync(shippedDb).size)}, full-scale ${megabytes(statSync(fullDb).size)}. ` +
    'Home ready is the mark the start page sets when its busy overlay goes (500 ms after the ' +
    'start-up sequence ends); the empty page sets it as it loads. Memory is read at the home page ' +
    'of a later start once the store is idle, and again once it has settled (from 5 s on, two readings a second apart within 1%).',
  ...(Object.keys(failed).length ? [`Runs left out (never reached the home page): ${JSON.stringify(failed)}.`] : []),
  `Full-scale over shipped: first start ${ratio('total', 'first')}x, later start ${ratio('total', 'later')}x.`,
  ...(opts.before ? [`"Before" columns: the front end of ${opts.before} (commit ${execFileSync('git', ['-C', resolve(opts.before), 'rev-parse', '--short', 'HEAD'], { encoding: 'utf8' }).trim()}), ` +
    'staged with the same contents and measured in the same rounds; every content given with --bundle.'] : []),
  ...[
    'Page openings (later start, after the memory reading, one visit each per process): from the tap on the link to the ' +
    'content in the document, laid out and the next frame reached; "slide end" is the page\'s arrival (the ' +
    'framework\'s page slide takes 250 ms) to the next frame laid out; "back" runs from the tap on the back link ' +
    'to the first frame that shows the page before (the slide back under way), and again to that page in place ' +
    'with the slide ended.',
    ...Object.entries(pageFacts).map(([name, f]) => `${name}: largest subject ${f.largest} (${f.questions} questions, ` +
      `mock of ${f.mockSize}); longest note ${f.longest.subject} #${f.longest.id} (${f.longest.size} characters, ` +
      `${f.cards} cards in its subject); ${f.noteSubjects} subjects with notes.`),
  ],
  'Regenerate: `xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" node bench/front/start.mjs [--before CHECKOUT]`.',
  '',
  `| measure | ${columns.map(([name]) => name).join(' | ')} |`,
  `|---|${columns.map(() => '---|').join('')}`,
  ...rows,
  '',
].join('\n');
const out = resolve(root, opts.out);
mkdirSync(dirname(out), { recursive: true });
writeFileSync(out, table);
process.stdout.write(table);
