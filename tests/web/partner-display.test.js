// The partner cards' texts and call links.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { partnerExcerpt, partnerReadMore, partnerCallAddress } from '../../web/lib/partner-display.js';

test("a card shows the first 100 characters of the description's markup, without a tag cut short", () => {
  const pad = (n) => `<p>${'a'.repeat(n)}`;
  const cases = [
    ['cut inside an open element', `${pad(88)}<b>bold text</b></p>`, `${pad(88)}<b>bold t`],
    ['cut inside a closing tag', `${pad(88)}<b>bold</b></p>`, `${pad(88)}<b>bold`],
    ['cut inside an opening tag', `${pad(92)}<a href="https://x.example">x</a>`, pad(92)],
    ['cut after a whole tag', `${pad(93)}<br>tail`, `${pad(93)}<br>`],
    ['short markup', '<p>Short</p>', '<p>Short</p>'],
    ['no text', null, ''],
  ];
  for (const [what, text, excerpt] of cases) assert.equal(partnerExcerpt(text), excerpt, what);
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
