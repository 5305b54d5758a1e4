// The key-value store over a stand-in backend: profile-list side effects in order, errors, idle and
// the start marker.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createStore, CONTENT_MARKER_KEY } from '../../web/ui/store.js';

/**
 * An in-memory backend that behaves like localForage over IndexedDB: every request is its own
 * transaction, carried out in call order a few ticks later, with values stored as copies.
 */
function memoryBackend({ failOn = new Set() } = {}) {
  const data = new Map();
  let queue = Promise.resolve();
  const later = (fn) => {
    const run = queue.then(() => new Promise((r) => setImmediate(r))).then(fn);
    queue = run.catch(() => {});
    return run;
  };
  return {
    data,
    getItem: (key) => later(() => {
      if (failOn.has(`get:${key}`)) throw new Error('read failed');
      return data.has(key) ? structuredClone(data.get(key)) : null;
    }),
    setItem: (key, value) => later(() => {
      if (failOn.has(`set:${key}`)) throw new Error('write failed');
      data.set(key, structuredClone(value === undefined ? null : value));
      return value;
    }),
    removeItem: (key) => later(() => { data.delete(key); }),
  };
}

function storeOver(backend) {
  const logged = [];
  const store = createStore(() => backend, (...args) => logged.push(args));
  return { store, logged };
}

const learner = (key, extra = {}) => ({ _key: key, user: { name: `Learner ${key}` }, ...extra });

test('setItem with the "users" side effect builds or extends the profile list', async (t) => {
  const cases = [
    ['no list stored', undefined, ['9']],
    ['an unkeyed entry is dropped', [learner('3'), { name: 'no key' }], ['3', '9']],
    ['a learner stored twice is listed twice', [learner('9')], ['9', '9']],
  ];
  for (const [name, list, keys] of cases) {
    await t.test(name, async () => {
      const backend = memoryBackend();
      if (list) backend.data.set('users', list);
      const { store } = storeOver(backend);
      assert.deepEqual(await store.setItem('userData', learner('9'), 'users'), learner('9'));
      await store.idle();
      assert.deepEqual(backend.data.get('users').map((u) => u._key), keys);
      assert.deepEqual(backend.data.get('userData'), learner('9'));
    });
  }
});

test('two "users" side effects in flight keep both entries', async () => {
  const backend = memoryBackend();
  backend.data.set('users', [learner('3')]);
  const { store } = storeOver(backend);
  await Promise.all([
    store.setItem('userData', learner('8'), 'users'),
    store.setItem('userData', learner('9'), 'users'),
  ]);
  await store.idle();
  assert.deepEqual(backend.data.get('users').map((u) => u._key), ['3', '8', '9']);
});

test('load_param appends to the stored array, one append at a time', async (t) => {
  const cases = [
    ['absent key', undefined, [1]],
    ['empty array', [], [1]],
    ['not an array', 'text', [1]],
    ['two elements', ['a', 'b'], ['a', 'b', 1]],
  ];
  for (const [name, stored, expected] of cases) {
    await t.test(name, async () => {
      const backend = memoryBackend();
      if (stored !== undefined) backend.data.set('k', stored);
      const { store } = storeOver(backend);
      await store.load_param('k', 1);
      assert.deepEqual(backend.data.get('k'), expected);
    });
  }
  await t.test('concurrent appends all land', async () => {
    const backend = memoryBackend();
    const { store } = storeOver(backend);
    await Promise.all([1, 2, 3].map((n) => store.load_param('scores', n)));
    assert.deepEqual(backend.data.get('scores'), [1, 2, 3]);
  });
});

test('backup_user_data refreshes the active entry with career and scores, keeping pictures', async (t) => {
  await t.test('entry in the list', async () => {
    const backend = memoryBackend();
    backend.data.set('userData', learner('5', { imgs: ['pic'] }));
    backend.data.set('users', [learner('3'), learner('5'), learner('5')]);
    backend.data.set('uscore_status_5', [{ subject: 'Biology' }]);
    const { store } = storeOver(backend);
    await store.backup_user_data();
    const [f3, ...f5s] = backend.data.get('users');
    assert.deepEqual(f3, learner('3'));
    for (const entry of f5s) {
      assert.deepEqual(entry, { ...learner('5', { imgs: ['pic'] }), career: null, quiz: [{ subject: 'Biology' }] });
    }
  });
  await t.test('entry not in the list', async () => {
    const backend = memoryBackend();
    backend.data.set('userData', learner('6'));
    backend.data.set('users', [learner('3')]);
    const { store } = storeOver(backend);
    await store.backup_user_data();
    assert.deepEqual(backend.data.get('users'), [learner('3')]);
  });
  await t.test('no learner record', async () => {
    const backend = memoryBackend();
    backend.data.set('users', [learner('3')]);
    const { store } = storeOver(backend);
    await store.backup_user_data();
    assert.deepEqual(backend.data.get('users'), [learner('3')]);
  });
});

test('store errors are logged and yield nothing instead of throwing', async () => {
  const backend = memoryBackend({ failOn: new Set(['get:broken', 'set:broken']) });
  const { store, logged } = storeOver(backend);
  assert.equal(await store.getItem('broken'), undefined);
  assert.equal(await store.setItem('broken', { a: 1 }, 'users'), undefined);
  assert.equal(await store.getItem('absent'), null);
  await store.idle();
  assert.equal(backend.data.has('users'), false, 'a failed write starts no side effect');
  assert.equal(logged.length, 2);
  assert.deepEqual(logged[1].slice(0, 2), ['broken', { a: 1 }]);
});

test('idle resolves only once every write in flight, side effects included, has finished', async () => {
  const backend = memoryBackend();
  const { store } = storeOver(backend);
  store.setItem('userData', learner('1'), 'users');
  store.load_param('k', 1);
  await store.idle();
  assert.deepEqual(backend.data.get('users'), [learner('1')]);
  assert.deepEqual(backend.data.get('k'), [1]);
  await store.idle();
});

test('the start marker vouches for the parts a start would write, until something changes them', async (t) => {
  const f3 = learner('3', { assets_temp: {} });
  const f5 = learner('5', { assets_temp: {} });

  /**
   * One start as the start-up runs it: a store that holds the whole layout is left as it is
   * (without the content); otherwise plan, lay out, mark. Yields what it had to write.
   */
  async function start(backend, fingerprint = 'fp1') {
    const { store } = storeOver(backend);
    if (await store.content.held(fingerprint)) {
      return { store, parts: { users: false, record: false }, held: true };
    }
    const parts = await store.content.plan(fingerprint, '5');
    const started = await store.content.layOut([f3, f5], f5, parts);
    await store.content.mark(started);
    await store.idle();
    return { store, parts, held: false };
  }

  await t.test('a first start writes both parts, refreshed, and the next start neither', async () => {
    const backend = memoryBackend();
    backend.data.set('uscore_status_5', [{ subject: 'Biology' }]);
    assert.deepEqual((await start(backend)).parts, { users: true, record: true });
    assert.deepEqual(backend.data.get('users'), [f3, { ...f5, career: null, quiz: [{ subject: 'Biology' }] }]);
    assert.deepEqual(backend.data.get('userData'), f5);
    assert.equal((await start(backend)).held, true, 'the store holds the layout: no content needed');
    assert.equal((await start(backend)).held, true, 'a held start keeps the marker');
    assert.deepEqual((await start(backend, 'fp2')).parts, { users: true, record: true }, 'other content');
  });

  await t.test('a write while the marker is read makes the start lay out again', async () => {
    const backend = memoryBackend();
    await start(backend);
    const { store } = storeOver(backend);
    const held = store.content.held('fp1');
    store.setItem('userData', f3);
    assert.equal(await held, false);
    await store.idle();
    // Before any start has read the marker, a write of either part drops it altogether.
    assert.deepEqual((await start(backend)).parts, { users: true, record: true });
  });

  const changes = [
    ['switching learner', (s) => s.setItem('userData', f3), { users: false, record: true }],
    ['a learner reset', (s) => s.setItem('userData', { ...f5, user: { class_memo: '1' } }), { users: false, record: true }],
    ['a new score of the active learner', (s) => s.load_param('uscore_status_5', { subject: 'Physics' }), { users: true, record: false }],
    ['a career pledge', (s) => s.setItem('career_pledge_5', 'Medicine'), { users: true, record: false }],
    ['a score of another learner', (s) => s.load_param('uscore_status_3', { subject: 'Physics' }), { users: false, record: false }],
    ['a sign-up', (s) => s.setItem('userData', learner('9'), 'users'), { users: true, record: true }],
    ['a profile-list refresh', (s) => s.backup_user_data(), { users: true, record: false }],
    ['the student roster', (s) => s.setItem('psuedo_user', { id: 1 }), { users: false, record: false }],
  ];
  for (const [name, change, rewrites] of changes) {
    await t.test(`after ${name} the next start rewrites ${JSON.stringify(rewrites)}`, async () => {
      const backend = memoryBackend();
      await start(backend);
      const { store } = await start(backend);
      await change(store);
      await store.idle();
      assert.deepEqual((await start(backend)).parts, rewrites);
      assert.deepEqual(backend.data.get('userData'), f5);
      const scores = backend.data.get('uscore_status_5') ?? null;
      const career = backend.data.get('career_pledge_5') ?? null;
      assert.deepEqual(backend.data.get('users'), [f3, { ...f5, career, quiz: scores }]);
    });
  }

  await t.test('a change during the layout keeps its part out of the marker', async () => {
    const backend = memoryBackend();
    const { store } = storeOver(backend);
    const parts = await store.content.plan('fp1', '5');
    const written = store.content.layOut([f3, f5], f5, parts);
    store.setItem('userData', f3);
    await store.content.mark(await written);
    await store.idle();
    assert.deepEqual(await start(backend).then((r) => r.parts), { users: false, record: true });
  });

  const failures = [
    ['the profile list cannot be written', ['set:users'], { users: true, record: false }],
    ['the learner record cannot be written', ['set:userData'], { users: false, record: true }],
    ['neither can be written', ['set:users', 'set:userData'], { users: true, record: true }],
    ['the active learner\'s scores cannot be read', ['get:uscore_status_5'], { users: true, record: false }],
  ];
  for (const [name, failing, rewrites] of failures) {
    await t.test(`after a start where ${name}, the next start writes it again`, async () => {
      const failOn = new Set(failing);
      const backend = memoryBackend({ failOn });
      backend.data.set('uscore_status_5', [{ subject: 'Biology' }]);
      await start(backend);
      failOn.clear();
      assert.deepEqual((await start(backend)).parts, rewrites);
      assert.deepEqual(backend.data.get('userData'), f5);
      assert.deepEqual(backend.data.get('users'), [f3, { ...f5, career: null, quiz: [{ subject: 'Biology' }] }]);
      assert.deepEqual((await start(backend)).parts, { users: false, record: false }, 'vouched for once written');
    });
  }

  await t.test('without a fingerprint every start writes everything', async () => {
    const backend = memoryBackend();
    await start(backend, '');
    assert.deepEqual((await start(backend, '')).parts, { users: true, record: true });
    assert.equal(backend.data.has(CONTENT_MARKER_KEY), false);
  });
});

test('a lost connection to the storage process is told once; other store errors are not', async () => {
  const lostError = Object.assign(new Error('Connection to Indexed Database server lost. Refresh the page to try again'), { name: 'UnknownError' });
  const cases = [
    ['read', (store) => store.getItem('a')],
    ['write', (store) => store.setItem('a', 1)],
    ['append', (store) => store.load_param('a', 1)],
  ];
  for (const [what, call] of cases) {
    const failing = { getItem: async () => { throw lostError; }, setItem: async () => { throw lostError; }, removeItem: async () => {} };
    const { store } = storeOver(failing);
    let told = 0;
    store.onLost(() => (told += 1));
    await call(store);
    await call(store);
    assert.equal(told, 1, `a ${what} after the loss`);
  }
  const { store } = storeOver(memoryBackend({ failOn: new Set(['set:a', 'get:b']) }));
  let told = 0;
  store.onLost(() => (told += 1));
  await store.setItem('a', 1);
  await store.getItem('b');
  assert.equal(told, 0, 'a failed read or write alone is not a lost connection');
});

test('the learner record is read from the database once and kept until it is written', async (t) => {
  /** A backend that counts reads of the learner record. */
  function countingBackend(options) {
    const backend = memoryBackend(options);
    const read = backend.getItem;
    backend.reads = 0;
    backend.getItem = (key) => {
      if (key === 'userData') backend.reads += 1;
      return read(key);
    };
    return backend;
  }

  await t.test('pages share one frozen record; getItem still yields a copy of its own', async () => {
    const backend = countingBackend();
    backend.data.set('userData', learner('5', { assets_temp: { notes: { Biology: [{ id: 1 }] } } }));
    const { store } = storeOver(backend);
    const [first, second] = await Promise.all([store.learnerRecord(), store.learnerRecord()]);
    assert.equal(first, second);
    assert.equal(await store.learnerRecord(), first);
    assert.equal(backend.reads, 1);
    assert.throws(() => { first.assets_temp.notes.Biology[0].id = 2; }, TypeError, 'a page cannot change the shared record');
    const copy = await store.getItem('userData');
    assert.equal(backend.reads, 1, 'the copy comes from memory');
    copy.assets_temp.notes.Biology[0].id = 3;
    assert.deepEqual(await store.learnerRecord(), learner('5', { assets_temp: { notes: { Biology: [{ id: 1 }] } } }));
  });

  // Every way the store writes the record: each drops what it keeps, and the next read sees it.
  const writers = [
    ['setItem', (store) => store.setItem('userData', learner('7'))],
    ['setItem with the profile list', (store) => store.setItem('userData', learner('7'), 'users')],
    ['the start-up layout', (store) => store.content.layOut([learner('7')], learner('7'), { users: false, record: true })],
  ];
  for (const [name, writeRecord] of writers) {
    await t.test(`after a write by ${name}`, async () => {
      const backend = countingBackend();
      backend.data.set('userData', learner('5'));
      const { store } = storeOver(backend);
      assert.equal((await store.learnerRecord())._key, '5');
      await writeRecord(store);
      assert.equal((await store.learnerRecord())._key, '7');
      assert.equal((await store.getItem('userData'))._key, '7');
      assert.equal(backend.reads, 2);
    });
  }

  await t.test('a read begun before a write yields the old record and is not kept', async () => {
    const backend = countingBackend();
    backend.data.set('userData', learner('5'));
    const { store } = storeOver(backend);
    const before = store.learnerRecord();
    const written = store.setItem('userData', learner('7'));
    const after = store.learnerRecord();
    assert.equal((await before)._key, '5');
    await written;
    assert.equal((await after)._key, '7');
    assert.equal((await store.learnerRecord())._key, '7');
  });

  await t.test('a failed read yields nothing and is tried again; a failed write keeps the stored record', async () => {
    const failOn = new Set(['get:userData']);
    const backend = countingBackend({ failOn });
    backend.data.set('userData', learner('5'));
    const { store, logged } = storeOver(backend);
    assert.equal(await store.learnerRecord(), undefined);
    assert.equal(logged.length, 1);
    failOn.clear();
    assert.equal((await store.learnerRecord())._key, '5');
    failOn.add('set:userData');
    assert.equal(await store.setItem('userData', learner('7')), undefined);
    assert.equal((await store.learnerRecord())._key, '5');
    assert.equal(backend.reads, 3);
  });

  await t.test('a write made outside the store, once told, is seen by the next read', async () => {
    const backend = countingBackend();
    backend.data.set('userData', learner('5'));
    const { store } = storeOver(backend);
    assert.equal((await store.learnerRecord())._key, '5');
    store.changed('userData');
    await backend.removeItem('userData');
    assert.equal(await store.learnerRecord(), null);
    assert.equal(await store.getItem('userData'), null);
  });

  await t.test('no record stored yields null', async () => {
    const { store } = storeOver(countingBackend());
    assert.equal(await store.learnerRecord(), null);
  });
});

test('a score list is kept as read and as written; other keys are not', async (t) => {
  const KEY = 'uscore_status_5';
  const attempt = (n) => ({ _numerical_order: n, subject: 'Biology', report: { percentage: `${n}0.00` } });
  /** A backend that counts reads of each key. */
  function countingBackend(options) {
    const backend = memoryBackend(options);
    const read = backend.getItem;
    backend.reads = new Map();
    backend.getItem = (key) => {
      backend.reads.set(key, (backend.reads.get(key) ?? 0) + 1);
      return read(key);
    };
    return backend;
  }

  await t.test('read once, shared frozen, getItem a copy of its own', async () => {
    const backend = countingBackend();
    backend.data.set(KEY, [attempt(1)]);
    const { store } = storeOver(backend);
    const shared = await store.sharedItem(KEY);
    assert.equal(await store.sharedItem(KEY), shared);
    assert.throws(() => { shared[0].report.percentage = '99'; }, TypeError);
    const copy = await store.getItem(KEY);
    copy.push(attempt(2));
    assert.deepEqual(await store.sharedItem(KEY), [attempt(1)]);
    assert.equal(backend.reads.get(KEY), 1);
  });

  // Every way the list is written leaves the written list in memory, and nothing is read back.
  const writers = [
    ['setItem', (store) => store.setItem(KEY, [attempt(1), attempt(2)])],
    ['load_param', (store) => store.load_param(KEY, attempt(2))],
  ];
  for (const [name, writeList] of writers) {
    await t.test(`written by ${name}`, async () => {
      const backend = countingBackend();
      backend.data.set(KEY, [attempt(1)]);
      const { store } = storeOver(backend);
      await store.sharedItem(KEY);
      await writeList(store);
      const readsBefore = backend.reads.get(KEY);
      assert.deepEqual(await store.sharedItem(KEY), [attempt(1), attempt(2)]);
      assert.deepEqual(await store.getItem(KEY), [attempt(1), attempt(2)]);
      assert.equal(backend.reads.get(KEY), readsBefore, 'nothing read back');
    });
  }

  await t.test('kept also when the database tells the store of each write it is asked for', async () => {
    // The page's localForage does so, for writes made around the store.
    const backend = countingBackend();
    const { store } = storeOver(backend);
    const set = backend.setItem;
    backend.setItem = (key, value) => {
      store.changed(key);
      return set(key, value);
    };
    await store.setItem(KEY, [attempt(1)]);
    assert.deepEqual(await store.sharedItem(KEY), [attempt(1)]);
    assert.equal(backend.reads.get(KEY), undefined);
  });

  await t.test('the list kept is the one written, not the caller\'s object changed afterwards', async () => {
    const backend = countingBackend();
    const { store } = storeOver(backend);
    const list = [attempt(1)];
    const written = store.setItem(KEY, list);
    list.push(attempt(9));
    await written;
    // The database copies the value as the write is asked for; so does the store.
    assert.deepEqual(await store.sharedItem(KEY), [attempt(1)]);
  });

  await t.test('a failed write keeps nothing: the next read sees what the database holds', async () => {
    const backend = countingBackend({ failOn: new Set([`set:${KEY}`]) });
    backend.data.set(KEY, [attempt(1)]);
    const { store } = storeOver(backend);
    await store.sharedItem(KEY);
    assert.equal(await store.setItem(KEY, [attempt(1), attempt(2)]), undefined);
    assert.deepEqual(await store.sharedItem(KEY), [attempt(1)]);
    assert.equal(backend.reads.get(KEY), 2);
  });

  await t.test('of two writes in flight, the later one is what is kept', async () => {
    const { store } = storeOver(countingBackend());
    const first = store.setItem(KEY, [attempt(1)]);
    const second = store.setItem(KEY, [attempt(1), attempt(2)]);
    await Promise.all([first, second]);
    assert.deepEqual(await store.sharedItem(KEY), [attempt(1), attempt(2)]);
  });

  await t.test('a write made outside the store, once told, is seen by the next read', async () => {
    const backend = countingBackend();
    backend.data.set(KEY, [attempt(1)]);
    const { store } = storeOver(backend);
    await store.sharedItem(KEY);
    store.changed(KEY);
    await backend.removeItem(KEY);
    assert.equal(await store.sharedItem(KEY), null);
  });

  await t.test('a database cleared outside the store, once told, leaves nothing kept', async () => {
    const backend = countingBackend();
    backend.data.set(KEY, [attempt(1)]);
    backend.data.set('userData', { _key: '5' });
    const { store } = storeOver(backend);
    await store.sharedItem(KEY);
    await store.learnerRecord();
    store.cleared();
    backend.data.clear();
    assert.equal(await store.sharedItem(KEY), null);
    assert.equal(await store.learnerRecord(), null);
  });

  await t.test('another key is read afresh each time and not frozen', async () => {
    const backend = countingBackend();
    backend.data.set('psuedo_users', [{ id: 1 }]);
    const { store } = storeOver(backend);
    const list = await store.sharedItem('psuedo_users');
    list.push({ id: 2 });
    assert.deepEqual(await store.sharedItem('psuedo_users'), [{ id: 1 }]);
    assert.equal(backend.reads.get('psuedo_users'), 2);
  });
});
