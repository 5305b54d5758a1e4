import { test } from 'node:test';
import assert from 'node:assert/strict';
import { partnerExcerpt, partnerReadMore, partnerCallAddress } from '../../web/lib/partner-display.js';

test("a card shows the first 100 characters of the description's markup", () => {
  const long = `<p>${'a'.repeat(95)}<b>bold</b></p>`;
  const cases = [[long, long.slice(0, 100)], ['<p>Short</p>', '<p>Short</p>'], [null, ''], [undefined, '']];
  for (const [text, excerpt] of cases) assert.equal(partnerExcerpt(text), excerpt);
  assert.equal(partnerExcerpt(long).length, 100);
});

test('only exactly "fr-FR" reads "LIRE PLUS..."', () => {
  const cases = [['fr-FR', 'LIRE PLUS...'], ['fr', 'READ MORE...'], ['fr-CM', 'READ MORE...'], ['', 'READ MORE...'], ['en-US', 'READ MORE...']];
  for (const [lang, label] of cases) assert.equal(partnerReadMore(lang), label, lang);
});

test('the telephone link calls the first number of the list', () => {
  const cases = [
    ['["+237 677 00 11 22", "+237 699 00 00 00"]', 'tel:+237677001122'],
    ['["", "699000000"]', 'tel:699000000'],
    ['[677001122]', 'tel:677001122'],
    ['677 00 11 22', 'tel:677001122'],
    ['[broken', ''],
    ['[]', ''],
    ['', ''],
    [null, ''],
  ];
  for (const [number, address] of cases) assert.equal(partnerCallAddress(number), address, String(number));
});
