// Resolving a question or note picture name to its data address.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pictureSource, PLACEHOLDER_PICTURE } from '../../web/lib/picture-source.js';

const DATA = 'data:image/svg+xml;base64,PHN2ZyB4bWxucz0iaHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmciLz4=';
const imgs = [
  { name: 'cell.svg', file: DATA },
  { name: 'empty.jpg', file: 'data:image/jpg;base64,' },
  { name: 'none.jpg', file: null },
  { name: 'cell.svg', file: 'data:image/png;base64,second-entry-is-never-used-because-the-first-wins' },
];

test('a picture name resolves to its data URL, anything unusable to the placeholder', () => {
  const cases = [
    ['a named picture', imgs, 'cell.svg', DATA],
    ['a bare prefix', imgs, 'empty.jpg', PLACEHOLDER_PICTURE],
    ['a null file', imgs, 'none.jpg', PLACEHOLDER_PICTURE],
    ['a name not in the table', imgs, 'heart.svg', PLACEHOLDER_PICTURE],
    ['no name', imgs, null, PLACEHOLDER_PICTURE],
    ['no table', undefined, 'cell.svg', PLACEHOLDER_PICTURE],
  ];
  for (const [what, table, name, source] of cases) assert.equal(pictureSource(table, name), source, what);
});
