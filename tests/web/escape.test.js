// Escaping outside text before it goes into markup.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { escapeHtml } from '../../web/lib/escape.js';

test('markup characters in outside text are escaped', () => {
  const cases = [['<b>Ada</b>', '&lt;b&gt;Ada&lt;/b&gt;'], [`"O'Neil" & co`, '&quot;O&#39;Neil&quot; &amp; co'],
    [null, ''], [undefined, ''], [42, '42']];
  for (const [input, expected] of cases) assert.equal(escapeHtml(input), expected);
});
