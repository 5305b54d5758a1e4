// Read-aloud text: pieces spoken as separate sentences.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { asSentences } from '../../web/lib/spoken-text.js';

test('pieces become separate sentences', () => {
  const cases = [
    ['title, banner and body', ['Enzymes', 'Biology', 'Enzymes speed up reactions.'], 'Enzymes. Biology. Enzymes speed up reactions.'],
    ['a piece already ending a sentence keeps its mark', ['Why?', 'Because!', 'Done…', 'He said "yes."'], 'Why? Because! Done… He said "yes."'],
    ['continuing marks give way to a full stop', ['Avoir ou être :', 'Le, la, les,'], 'Avoir ou être. Le, la, les.'],
    ['blanks collapse, empty pieces drop', ['  Cells\n  of life ', '', null, undefined, ' \n '], 'Cells of life.'],
    ['nothing to say', [], ''],
  ];
  for (const [label, pieces, text] of cases) assert.equal(asSentences(pieces), text, label);
});
