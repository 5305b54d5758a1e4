import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fillContentPlaceholders, pickFromList } from '../../web/lib/placeholders.js';

const user = {
  pub_name: 'Amara, Boris, Chidera', pub_region: 'North Vale, Highmoor', pub_shop: 'Kolo Mart, Sunrise',
  pub_town: 'Mirevale, Tessford', pub_city: 'Port Aldren, Old Town', country_name: 'Valdoria', currency: 'francs',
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
