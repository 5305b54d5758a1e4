import { test, beforeEach, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { checkServerAddress, serverBase, REFUSAL_STRINGS, API_PATH } from '../../web/lib/server-address.js';
import { STRING_ROWS } from '../../web/lib/strings.js';
import {
  SERVER_ADDRESS_KEY, learningServerBase, serverAddressSetting, storeServerAddress,
} from '../../web/ui/server-setting.js';

test('checkServerAddress accepts http(s) addresses naming a host, and empty for no server', () => {
  const cases = [
    ['http://192.168.1.10:8400', 'http://192.168.1.10:8400'],
    ['  https://learn.example/  ', 'https://learn.example/'],
    ['HTTP://School-Server:8400/DESKTOP/SERVER/api_v3/', 'HTTP://School-Server:8400/DESKTOP/SERVER/api_v3/'],
    ['http://[::1]:8400', 'http://[::1]:8400'],
    ['http://localhost', 'http://localhost'],
    ['', ''],
    ['   ', ''],
  ];
  for (const [typed, address] of cases) {
    assert.deepEqual(checkServerAddress(typed), { ok: true, address }, JSON.stringify(typed));
  }
});

test('checkServerAddress refuses what cannot be a server address, saying why', () => {
  const cases = [
    ['192.168.1.10:8400', 'scheme'],
    ['school-server', 'scheme'],
    ['ftp://school-server/', 'scheme'],
    ['javascript:alert(1)', 'scheme'],
    ['file:///tmp/', 'scheme'],
    ['qeta://app/', 'scheme'],
    ['http:school-server', 'host'],
    ['http://', 'host'],
    ['https://:8400/', 'host'],
    ['http:///', 'host'],
    ['http://teacher:secret@school-server/', 'credentials'],
    ['http://teacher@school-server/', 'credentials'],
    ['http://@school-server/', 'credentials'],
    ['http://school-server/#top', 'fragment'],
    ['http://school-server/?x=1', 'query'],
    ['http://school-server/?', 'query'],
    ['http://school server/', 'malformed'],
    ['http://school-server:99999/', 'malformed'],
    ['://school-server', 'malformed'],
    [null, 'malformed'],
    [42, 'malformed'],
  ];
  for (const [typed, reason] of cases) {
    assert.deepEqual(checkServerAddress(typed), { ok: false, reason }, JSON.stringify(typed));
  }
});

test('every refusal has its message in English and French', () => {
  const keys = new Map(STRING_ROWS.map(([key, en, fr]) => [key, [en, fr]]));
  for (const [reason, key] of Object.entries(REFUSAL_STRINGS)) {
    const texts = keys.get(key);
    assert.ok(texts, `${reason}: ${key} is in the string table`);
    assert.ok(texts[0] && texts[1] && texts[0] !== texts[1], `${reason}: both languages`);
  }
});

test('serverBase: a bare server gets the operations path; a given path is kept with a final slash', () => {
  const cases = [
    ['http://192.168.1.10:8400', `http://192.168.1.10:8400${API_PATH}`],
    ['http://192.168.1.10:8400/', `http://192.168.1.10:8400${API_PATH}`],
    ['https://Learn.Example', `https://learn.example${API_PATH}`],
    ['http://127.0.0.1:9/DESKTOP/SERVER/api_v3/', 'http://127.0.0.1:9/DESKTOP/SERVER/api_v3/'],
    ['http://h/region-a/DESKTOP/SERVER/api_v3', 'http://h/region-a/DESKTOP/SERVER/api_v3/'],
    ['', ''],
    ['school-server', ''],
    ['http://h/?x', ''],
  ];
  for (const [typed, base] of cases) assert.equal(serverBase(typed), base, typed);
});

/** A page's local storage: a map, or one whose writes fail like a full or refused storage. */
function fakeStorage({ refuseWrites = false } = {}) {
  const values = new Map();
  return {
    values,
    getItem: (key) => (values.has(key) ? values.get(key) : null),
    setItem: (key, value) => {
      if (refuseWrites) throw new Error('QuotaExceededError');
      values.set(key, String(value));
    },
  };
}

let saved;
beforeEach(() => {
  saved = Object.getOwnPropertyDescriptor(globalThis, 'localStorage');
});
afterEach(() => {
  if (saved) Object.defineProperty(globalThis, 'localStorage', saved);
  else delete globalThis.localStorage;
});

test('the stored address wins over the build\'s; an empty one means no server; a bad one is not used', () => {
  const storage = fakeStorage();
  globalThis.localStorage = storage;
  // Unit tests run without a build setting, whose default is no server.
  assert.equal(serverAddressSetting(), '');
  assert.equal(learningServerBase(), '');

  assert.deepEqual(storeServerAddress(' http://10.0.0.2:8400 '), { ok: true, address: 'http://10.0.0.2:8400' });
  assert.equal(storage.values.get(SERVER_ADDRESS_KEY), 'http://10.0.0.2:8400');
  assert.equal(learningServerBase(), `http://10.0.0.2:8400${API_PATH}`);

  assert.deepEqual(storeServerAddress('10.0.0.3'), { ok: false, reason: 'scheme' });
  assert.equal(learningServerBase(), `http://10.0.0.2:8400${API_PATH}`, 'a refused address leaves the one in use');

  assert.deepEqual(storeServerAddress(''), { ok: true, address: '' });
  assert.equal(storage.values.get(SERVER_ADDRESS_KEY), '');
  assert.equal(learningServerBase(), '');

  storage.values.set(SERVER_ADDRESS_KEY, 'http://user:pw@10.0.0.2/');
  assert.equal(learningServerBase(), '', 'an address edited past the check is not used');
});

test('a storage that refuses the write keeps the address in use and says it was not saved', () => {
  const storage = fakeStorage({ refuseWrites: true });
  globalThis.localStorage = storage;
  assert.deepEqual(storeServerAddress('http://10.0.0.2:8400'), { ok: false, reason: 'unsaved' });
  assert.equal(learningServerBase(), '');

  delete globalThis.localStorage;
  assert.deepEqual(storeServerAddress('http://10.0.0.2:8400'), { ok: false, reason: 'unsaved' });
  assert.equal(learningServerBase(), '');
});
