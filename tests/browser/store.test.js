// The store over the web view's real IndexedDB: profile-list side effects, appends, refresh.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, newProfile, startApp, storeValue, waitForStartup } from './harness.js';
import { settle, homeScreen, contentProfiles } from './steps.js';

let server;
let app;
before(async () => {
  server = await startServer();
  app = await startApp(server.url, newProfile());
  await settle(app, 1500);
});
after(async () => {
  await app?.close();
  await server?.close();
});

/** Runs a scenario in the page on a clean slate of the keys it uses; yields what it returns. */
function inPage(fn, arg) {
  return app.page.evaluate(fn, arg);
}

test('setItem with "users" makes or extends the profile list', async (t) => {
  const cases = [
    ['no list yet', null, ['9']],
    ['an entry without _key is dropped', [{ _key: '3' }, { name: 'stray' }], ['3', '9']],
    ['the same learner twice is listed twice', [{ _key: '9' }], ['9', '9']],
  ];
  for (const [name, list, keys] of cases) {
    await t.test(name, async () => {
      const result = await inPage(async (start) => {
        await localforage.removeItem('users');
        if (start) await localforage.setItem('users', start);
        const yielded = await setItem('userData', { _key: '9', user: { name: 'Nine' } }, 'users');
        await qetaStoreIdle();
        return { yielded, users: (await getItem('users')).map((u) => u._key) };
      }, list);
      assert.deepEqual(result, { yielded: { _key: '9', user: { name: 'Nine' } }, users: keys });
    });
  }
});

test('two "users" side effects in flight keep both entries', async () => {
  const keys = await inPage(async () => {
    await localforage.setItem('users', [{ _key: '3' }]);
    await Promise.all([
      setItem('userData', { _key: '8' }, 'users'),
      setItem('userData', { _key: '9' }, 'users'),
    ]);
    await qetaStoreIdle();
    return (await getItem('users')).map((u) => u._key);
  });
  assert.deepEqual(keys, ['3', '8', '9']);
});

test('load_param appends, starting a one-element array on an absent or empty key', async () => {
  const seen = await inPage(async () => {
    await localforage.removeItem('k_absent');
    await localforage.setItem('k_empty', []);
    await localforage.setItem('k_two', ['a', 'b']);
    await Promise.all([load_param('k_absent', 1), load_param('k_empty', 1), load_param('k_two', 'c')]);
    await Promise.all([load_param('k_many', 1), load_param('k_many', 2), load_param('k_many', 3)]);
    return Promise.all(['k_absent', 'k_empty', 'k_two', 'k_many'].map((k) => getItem(k)));
  });
  assert.deepEqual(seen, [[1], [1], ['a', 'b', 'c'], [1, 2, 3]]);
});

test('backup_user_data refreshes the active entry and leaves an unlisted learner out', async () => {
  const seen = await inPage(async () => {
    const record = { _key: '5', user: { name: 'Five' }, imgs: [{ name: 'p', file: 'data:x' }] };
    await localforage.setItem('userData', record);
    await localforage.setItem('users', [{ _key: '3' }, { _key: '5', user: { name: 'old' } }]);
    await localforage.setItem('uscore_status_5', [{ subject: 'Biology' }]);
    await localforage.setItem('career_pledge_5', 'Medicine');
    await backup_user_data();
    const refreshed = await getItem('users');
    await localforage.setItem('userData', { _key: '6', user: {} });
    await backup_user_data();
    return { refreshed, unchanged: await getItem('users') };
  });
  const entry = { _key: '5', user: { name: 'Five' }, imgs: [{ name: 'p', file: 'data:x' }], career: 'Medicine', quiz: [{ subject: 'Biology' }] };
  assert.deepEqual(seen.refreshed, [{ _key: '3' }, entry]);
  assert.deepEqual(seen.unchanged, seen.refreshed);
});

test('reads are copies: changing a read value or a stored object changes nothing stored', async () => {
  const seen = await inPage(async () => {
    const value = { list: [1] };
    await setItem('copy_check', value);
    value.list.push(2);
    const read = await getItem('copy_check');
    read.list.push(3);
    return [await getItem('copy_check'), await getItem('never_written'), await setItem('undef_check', undefined), await getItem('undef_check')];
  });
  assert.deepEqual(seen, [{ list: [1] }, null, null, null]);
});

test('after a start whose writes of the profile list and learner record fail, the next start lays out everything', async () => {
  const profile = newProfile();
  const first = await startApp(server.url, profile);
  const students = await contentProfiles(first.page);
  let failed;
  try {
    // From the next load on, the store refuses the first write of each of the two start keys.
    await first.page.addInitScript(() => {
      let store;
      const refused = new Set();
      globalThis.qetaRefusedWrites = [];
      function setItem(key, ...rest) {
        if ((key === 'users' || key === 'userData') && !refused.has(key)) {
          refused.add(key);
          globalThis.qetaRefusedWrites.push(key);
          return Promise.reject(new Error(`refused write of ${key}`));
        }
        return store.setItem(key, ...rest);
      }
      // localForage copies its driver's methods onto itself once ready, so the page is handed
      // a view of it rather than a patched copy.
      const view = new Proxy({}, {
        get: (target, name) => {
          if (name === 'setItem') return setItem;
          const value = store[name];
          return typeof value === 'function' ? value.bind(store) : value;
        },
      });
      Object.defineProperty(globalThis, 'localforage', {
        configurable: true,
        get: () => (store ? view : undefined),
        set(value) {
          store = value;
        },
      });
    });
    // Working as Form 3 with a changed profile list: the next start must write both again.
    await first.page.evaluate(async (f3) => {
      await setItem('userData', f3);
      await setItem('users', [f3]);
      await qetaStoreIdle();
    }, students.f3);
    await first.page.reload();
    await waitForStartup(first.page);
    await settle(first, 1000);
    failed = await first.page.evaluate(async () => ({
      refused: globalThis.qetaRefusedWrites.sort(),
      stored: [await getItem('users'), await getItem('userData')],
    }));
  } finally {
    await first.close();
  }
  assert.deepEqual(failed.refused, ['userData', 'users']);
  assert.deepEqual(failed.stored.map((value) => value._key ?? value.map((u) => u._key)), [['3'], '3'], 'the failed start left Form 3');

  const second = await startApp(server.url, profile);
  try {
    assert.deepEqual((await storeValue(second.page, 'users')).map((u) => u._key), ['3', '5', '7']);
    assert.deepEqual(await storeValue(second.page, 'userData'), students.f5);
    const home = await homeScreen(second.page);
    assert.equal(home.banner, `Qeta Zudadir: ${students.f5.user.name}`);
    assert.equal(home.signUpOpen, false);
    assert.equal(home.notices.length, 2);
  } finally {
    await second.close();
  }
});
