// The form encoding of requests: nested keys, percent-encoding and the three request kinds.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { encodeParams, formPost, jsonQuery, plainFetch, withQuery, FORM_CONTENT_TYPE } from '../../web/lib/wire-format.js';

const MARKED = Date.UTC(2024, 2, 3, 9, 5, 7);

// Decoded for readability where the brackets matter; the raw form is checked separately.
const decoded = (params) => decodeURIComponent(encodeParams(params));

test('encodeParams: the nested-key rule', () => {
  const cases = [
    ['plain values', { a: 'x', n: 3, t: true }, 'a=x&n=3&t=true'],
    ['null gives a name with an empty value', { career: null }, 'career='],
    ['empty text gives a name with an empty value', { career: '' }, 'career='],
    ['undefined gives nothing', { a: 'x', quiz_count: undefined, b: 'y' }, 'a=x&b=y'],
    ['nested records', { user: { name: 'Ama', school: { id: '4' } } }, 'user[name]=Ama&user[school][id]=4'],
    ['a record without members gives nothing', { a: {}, b: '1' }, 'b=1'],
    ['list of values', { ids: ['11', '12'] }, 'ids[]=11&ids[]=12'],
    ['empty list gives nothing', { ids: [], b: '1' }, 'b=1'],
    ['null element of a list', { ids: ['1', null] }, 'ids[]=1&ids[]='],
    [
      'list of records, indexed from 0',
      { stats: [{ subj: 'Biology', mark: 50 }, { subj: 'Physics', mark: 70.5 }] },
      'stats[0][subj]=Biology&stats[0][mark]=50&stats[1][subj]=Physics&stats[1][mark]=70.5',
    ],
    ['a date value is dropped', { when: new Date(MARKED), _date: MARKED }, `_date=${MARKED}`],
    ['nothing at all', {}, ''],
    ['no record', null, ''],
  ];
  for (const [name, params, expected] of cases) assert.equal(decoded(params), expected, name);
});

test('encodeParams: an attempt record gives one pair per leaf, report date dropped', () => {
  const attempt = {
    _numerical_order: 1,
    _date: MARKED,
    subject: 'Biology',
    topic: 'Cells',
    report: {
      class: '5',
      correct: ['11'],
      wrong: [{ qn_id: '12', u_ans: 'c' }, { qn_id: '13' }],
      percentage: '33.33',
      date: new Date(MARKED),
      time: '0 : 1 : 5',
      _numerical_order: 1,
      qns: ['11', '12', '13'],
    },
  };
  assert.deepEqual(decoded({ _key: 'f5', quiz: [attempt] }).split('&'), [
    '_key=f5',
    'quiz[0][_numerical_order]=1',
    `quiz[0][_date]=${MARKED}`,
    'quiz[0][subject]=Biology',
    'quiz[0][topic]=Cells',
    'quiz[0][report][class]=5',
    'quiz[0][report][correct][]=11',
    'quiz[0][report][wrong][0][qn_id]=12',
    'quiz[0][report][wrong][0][u_ans]=c',
    'quiz[0][report][wrong][1][qn_id]=13',
    'quiz[0][report][percentage]=33.33',
    'quiz[0][report][time]=0 : 1 : 5',
    'quiz[0][report][_numerical_order]=1',
    'quiz[0][report][qns][]=11',
    'quiz[0][report][qns][]=12',
    'quiz[0][report][qns][]=13',
  ]);
  assert.match(encodeParams({ quiz: [attempt] }), /(^|&)quiz\[0\]\[report\]\[percentage\]=33\.33(&|$)/);
});

test('encodeParams: names and values are percent-encoded, brackets are not', () => {
  const cases = [
    [{ name: 'Ama & Kofi=1' }, 'name=Ama%20%26%20Kofi%3D1'],
    [{ 'a b': '<script>' }, 'a%20b=%3Cscript%3E'],
    [{ user: { 'x&y': 'é' } }, 'user[x%26y]=%C3%A9'],
    [{ subjects: JSON.stringify(['1', '12-5']) }, 'subjects=%5B%221%22%2C%2212-5%22%5D'],
    [{ t: 'half \uD83D' }, 't=half%20%EF%BF%BD'], // a lone surrogate becomes U+FFFD
  ];
  for (const [params, expected] of cases) assert.equal(encodeParams(params), expected);
});

test('withQuery: separator after the address', () => {
  const cases = [
    ['http://h/a/', { id: '5', system: '2' }, 'http://h/a/?id=5&system=2'],
    ['http://h/a/?id=5', { system: '2' }, 'http://h/a/?id=5&system=2'],
    ['http://h/a/?', { id: '5' }, 'http://h/a/?id=5'],
    ['http://h/a/', {}, 'http://h/a/'],
    ['http://h/a/', null, 'http://h/a/'],
  ];
  for (const [address, params, expected] of cases) assert.equal(withQuery(address, params), expected);
});

test('the three request kinds', () => {
  assert.deepEqual(formPost('http://h/Misc/add_user', { name: 'Ama', school: '' }), {
    method: 'POST',
    url: 'http://h/Misc/add_user',
    headers: { 'Content-Type': FORM_CONTENT_TYPE },
    body: 'name=Ama&school=',
    reply: 'text',
  });
  assert.deepEqual(jsonQuery('http://h/q', { id: '5' }), {
    method: 'GET',
    url: 'http://h/q?id=5',
    headers: {},
    body: undefined,
    reply: 'json',
  });
  assert.equal(jsonQuery('http://h/q').url, 'http://h/q');
  assert.deepEqual(plainFetch('http://h/t/5/9'), {
    method: 'GET',
    url: 'http://h/t/5/9',
    headers: {},
    body: undefined,
    reply: 'json',
  });
});
