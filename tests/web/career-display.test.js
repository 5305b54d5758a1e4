// The career page's profession details and institution boxes, contact links included.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { contactAddress, institutionView, professionMarkup } from '../../web/lib/career-display.js';

test('the first contact is linked; a telephone number as a tel: address', () => {
  const cases = [
    ['+237 677 00 11 22', 'tel:+237677001122'],
    ['677-001-122; info@school.example', 'tel:677001122'],
    ['(237) 677 001 122', 'tel:237677001122'],
    ['https://school.example/apply; +237 677 00 11 22', 'https://school.example/apply'],
    ['info@school.example', 'info@school.example'],
    ['2019', '2019'],
    ['', ''],
    [' ; 677001122', ''],
    [null, ''],
  ];
  for (const [contacts, address] of cases) assert.equal(contactAddress(contacts), address, String(contacts));
});

test('an institution given as a plain text is a name-only entry', () => {
  assert.deepEqual(institutionView('Higher Teacher Training College'),
    { name: 'Higher Teacher Training College', town: '', programmes: '', contact: '', nameOnly: true });
  assert.deepEqual(institutionView({ name: 'Polytechnic', town: 'Yaounde', contacts: '', programmes: 'Civil' }),
    { name: 'Polytechnic', town: 'Yaounde', programmes: 'Civil', contact: '', nameOnly: false });
});

const LABELS = { name: 'PROFESSION: ', subjects: 'SUBJECTS: ', description: 'DESCRIPTION: ',
  institutions: 'INSTITUTIONS: ', programmes: 'other programmes: ' };

test('a profession shows its parts in order and one box per institution, the contact only when given', () => {
  const html = professionMarkup({
    name: 'Engineer', description: '<p>Builds</p>',
    institutions: [
      { name: 'Poly', town: 'Yaounde', contacts: '+237 600 000 001;+237 600 000 002', programmes: 'Civil' },
      { name: 'Tech', town: 'Douala', contacts: '', programmes: 'Mining' },
      'Open University',
    ],
  }, LABELS);
  const parts = html.split('<hr>');
  assert.equal(parts[0], '<b>PROFESSION: </b>Engineer');
  assert.equal(parts[1], '<b>SUBJECTS: </b>', 'nothing after the label without subjects');
  assert.equal(parts[2], '<b>DESCRIPTION: </b><p>Builds</p>');
  assert.match(parts[3], /^<b>INSTITUTIONS: <\/b><br><div class="qeta-institution"><a class="link external qeta-institution-contact" href="tel:\+237600000001">/);
  assert.equal((html.match(/phone_round_fill/g) || []).length, 1, 'no contact icon for empty contacts');
  assert.ok(html.indexOf('Poly') < html.indexOf('Tech') && html.indexOf('Tech') < html.indexOf('Open University'));
  assert.ok(html.includes('<b>Tech</b>, Douala.<hr><i>other programmes: </i><b>Mining</b>'));
  assert.ok(html.includes('<div class="qeta-institution qeta-institution-name-only"><b>Open University</b></div>'));
});
