import { test } from 'node:test';
import assert from 'node:assert/strict';
import { speechRate, DEFAULT_SPEECH_RATE } from '../../web/lib/speech-rate.js';

test('the stored reading speed becomes a rate the speech engine accepts', () => {
  const cases = [
    ['nothing stored reads at the quiz page default', null, DEFAULT_SPEECH_RATE],
    ['an empty text', '  ', DEFAULT_SPEECH_RATE],
    ['a text that is no number', 'fast', DEFAULT_SPEECH_RATE],
    ['infinity', 'Infinity', DEFAULT_SPEECH_RATE],
    ['a stored decimal', '0.7', 0.7],
    ['a whole number', '2', 2],
    ['too slow is raised to the slowest', '0', 0.1],
    ['a negative value', '-1.5', 0.1],
    ['too fast is lowered to the fastest', '12.5', 10],
  ];
  for (const [what, stored, rate] of cases) assert.equal(speechRate(stored), rate, what);
});
