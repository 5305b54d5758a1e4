// Filling a question's placeholders (names, towns, currency) with one set of picks per question.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fillContentPlaceholders, pickFromList, questionFiller } from '../../web/lib/placeholders.js';

const user = {
  pub_name: 'Amara, Boris, Chidera', pub_region: 'North Vale, Highmoor', pub_shop: 'Kolo Mart, Sunrise',
  pub_town: 'Mirevale, Tessford', pub_city: 'Port Aldren, Old Town', country_name: 'Valdoria', currency: 'francs',
};

/** A random source that replays the given values in a loop. */
const replay = (values) => {
  let i = 0;
  return () => values[i++ % values.length];
};

test('a pick takes floor(r x n) and keeps the blank after each comma', () => {
  const cases = [[0, 'Amara'], [0.34, ' Boris'], [0.99, ' Chidera']];
  for (const [r, expected] of cases) assert.equal(pickFromList(user.pub_name, r), expected);
});

test('every placeholder is filled, the city whole, each pick made once per call', () => {
  const text = '_name_ and _name_ of _town_, _region_, _country_, bought at _shop_ in _city_ for 5 _currency_';
  const filled = fillContentPlaceholders(text, user, () => 0.6);
  assert.equal(filled, ' Boris and  Boris of  Tessford,  Highmoor, Valdoria, bought at  Sunrise in Port Aldren, Old Town for 5 francs');
});

test('a text without an underscore comes back unchanged', () => {
  let calls = 0;
  assert.equal(fillContentPlaceholders('<p>plain</p>', user, () => { calls += 1; return 0; }), '<p>plain</p>');
  assert.equal(calls, 0);
});

test('one question, one set of picks: stem, choices and revealed answer name the same person and town', () => {
  // Each call of the source gives a different value: separate fills would pick different names.
  const fill = questionFiller(user, replay([0, 0.5, 0.9, 0.2, 0.7, 0.4]));
  const stem = fill('<p>_name_ walks from _town_ with 100 _currency_.</p>');
  const texts = [stem, fill('_name_ keeps 60 _currency_'), fill('_name_ lost it in _town_'), fill('_currency_ only')];
  assert.equal(stem, '<p>Amara walks from Mirevale with 100 francs.</p>');
  assert.deepEqual(texts.slice(1), ['Amara keeps 60 francs', 'Amara lost it in Mirevale', 'francs only']);
  // A second question picks afresh.
  const next = questionFiller(user, replay([0.9, 0, 0, 0]));
  assert.equal(next('_name_'), ' Chidera');
});

test('a missing profile field or list leaves no placeholder and no "undefined" behind', () => {
  const cases = [
    ['no lists at all', {}, '_name_ paid 5 _currency_ at _shop_ in _town_, _region_, _city_, _country_.', ' paid 5  at  in , , , .'],
    ['null fields', { pub_name: null, currency: null }, '_name_: 5 _currency_', ': 5 '],
    ['no profile', undefined, 'Pay _currency_', 'Pay '],
  ];
  for (const [label, profile, text, expected] of cases) {
    assert.equal(questionFiller(profile)(text), expected, label);
    assert.equal(fillContentPlaceholders(text, profile), expected, label);
  }
});

test('non-text values pass through the filler untouched', () => {
  const fill = questionFiller(user, () => 0);
  for (const value of [null, undefined, 42]) assert.equal(fill(value), value);
});
