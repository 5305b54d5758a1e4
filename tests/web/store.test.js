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

test('the content marker is set after the start-up refresh and cleared by any state-changing write', async (t) => {
  async function laidOut() {
    const backend = memoryBackend();
    const { store } = storeOver(backend);
    assert.equal(await store.content.isStored('fp1'), false);
    const started = store.content.write([learner('3'), learner('5')], learner('5'));
    await store.content.refreshAndMark('fp1', started);
    return { backend, store };
  }

  await t.test('marker set and recognised only for the same content', async () => {
    const { backend } = await laidOut();
    assert.deepEqual(backend.data.get(CONTENT_MARKER_KEY), { fingerprint: 'fp1' });
    const next = storeOver(backend).store;
    assert.equal(await next.content.isStored('fp1'), true);
    assert.equal(await next.content.isStored('fp2'), false);
    assert.equal(await next.content.isStored(''), false);
  });

  const writes = [
    ['switching learner', (s) => s.setItem('userData', learner('3'))],
    ['a new score', (s) => s.load_param('uscore_status_5', { subject: 'Biology' })],
    ['a career pledge', (s) => s.setItem('career_pledge_5', 'Medicine')],
    ['a sign-up', (s) => s.setItem('userData', learner('9'), 'users')],
    ['a profile-list refresh', (s) => s.backup_user_data()],
  ];
  for (const [name, change] of writes) {
    await t.test(`cleared by ${name}`, async () => {
      const { backend } = await laidOut();
      const next = storeOver(backend).store;
      assert.equal(await next.content.isStored('fp1'), true);
      next.content.keep();
      await change(next);
      await next.idle();
      assert.equal(backend.data.has(CONTENT_MARKER_KEY), false);
    });
  }

  await t.test('kept by writes that do not touch the start state', async () => {
    const { backend, store } = await laidOut();
    await store.setItem('psuedo_user', { id: 1, name: 'Ada' });
    await store.load_param('psuedo', { score: 1 });
    await store.idle();
    assert.deepEqual(backend.data.get(CONTENT_MARKER_KEY), { fingerprint: 'fp1' });
  });

  await t.test('not set when a state-changing write lands during the layout', async () => {
    const backend = memoryBackend();
    const { store } = storeOver(backend);
    await store.content.isStored('fp1');
    const started = store.content.write([learner('5')], learner('5'));
    store.setItem('uscore_status_5', [{ subject: 'Biology' }]);
    await store.content.refreshAndMark('fp1', started);
    await store.idle();
    assert.equal(backend.data.has(CONTENT_MARKER_KEY), false);
  });
});
