import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createStore } from '../../web/ui/store.js';
import { createKeptWrites } from '../../web/ui/kept-writes.js';

/** A store over a map whose reads and writes fail while `failing` says so. */
function flakyStore(initial = {}) {
  const data = new Map(Object.entries(initial));
  const failing = { get: false, set: false };
  const backend = {
    getItem: async (key) => {
      if (failing.get) throw new Error('read failed');
      return data.has(key) ? structuredClone(data.get(key)) : null;
    },
    setItem: async (key, value) => {
      if (failing.set) throw new Error('write failed');
      data.set(key, structuredClone(value));
      return value;
    },
    removeItem: async (key) => data.delete(key),
  };
  const store = createStore(() => backend, () => {});
  const timers = [];
  const kept = createKeptWrites(
    { getItem: store.getItem, setItem: store.setItem, serialise: store.serialise },
    { setTimer: (fn) => (timers.push(fn), timers.length), clearTimer: () => timers.splice(0) },
  );
  const heard = [];
  kept.listen((n) => heard.push(n));
  return { data, failing, kept, heard, timers };
}

const append = (item) => (list) => [...(Array.isArray(list) ? list : []), item];

test('a change to a working store is stored at once and nothing is kept', async () => {
  const { data, kept, heard, timers } = flakyStore({ scores: ['a'] });
  assert.equal(await kept.change('scores', append('b')), true);
  assert.deepEqual(data.get('scores'), ['a', 'b']);
  assert.equal(kept.count(), 0);
  assert.deepEqual(heard, [0]);
  assert.equal(timers.length, 0, 'no retry is scheduled');
});

test('changes whose writes fail are kept, in order, and stored when the store works again', async () => {
  const { data, failing, kept, heard, timers } = flakyStore({ scores: ['a'] });
  failing.set = true;
  assert.equal(await kept.change('scores', append('b')), false);
  assert.equal(await kept.change('scores', append('c')), false);
  assert.equal(await kept.change('count', (n) => (n || 0) + 1), false);
  assert.deepEqual(data.get('scores'), ['a']);
  assert.equal(kept.count(), 3);
  assert.equal(timers.length, 1, 'one retry is scheduled');
  // The backup sees what the store will hold.
  assert.deepEqual(kept.applyKept('scores', ['a']), ['a', 'b', 'c']);

  // Still failing: the timer's retry keeps everything and schedules another.
  await timers.shift()();
  await kept.flushAll();
  assert.equal(kept.count(), 3);

  failing.set = false;
  timers.shift()();
  assert.equal(await kept.flushAll(), true);
  assert.deepEqual(data.get('scores'), ['a', 'b', 'c']);
  assert.equal(data.get('count'), 1);
  assert.equal(kept.count(), 0);
  assert.equal(heard.at(-1), 0);
});

test('a failed read never writes over the stored value', async () => {
  const { data, failing, kept } = flakyStore({ scores: ['a', 'b'] });
  failing.get = true;
  assert.equal(await kept.change('scores', append('c')), false);
  assert.deepEqual(data.get('scores'), ['a', 'b']);
  failing.get = false;
  // The next change of the key takes the kept one along.
  assert.equal(await kept.change('scores', append('d')), true);
  assert.deepEqual(data.get('scores'), ['a', 'b', 'c', 'd']);
});

test('a change that leaves the value as it is writes nothing', async () => {
  const { data, failing, kept } = flakyStore({ mock: ['exam'] });
  failing.set = true;  // a write would fail
  assert.equal(await kept.change('mock', (list) => list), true);
  assert.deepEqual(data.get('mock'), ['exam']);
  assert.equal(kept.count(), 0);
});
