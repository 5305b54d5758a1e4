// A video's embed address from its identifier.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { embedAddress } from '../../web/lib/video-embed.js';

test("a video's frame opens the service's embed page of its identifier", () => {
  const base = 'https://www.youtube.com/embed/';
  const cases = [
    [base, 'aBcDeFgHiJk', 'https://www.youtube.com/embed/aBcDeFgHiJk'],
    ['https://video.example/embed', 'aBc-_12', 'https://video.example/embed/aBc-_12'],
    [base, '../x?y', 'https://www.youtube.com/embed/..%2Fx%3Fy'],
    [base, null, base],
  ];
  for (const [embedBase, link, address] of cases) assert.equal(embedAddress(embedBase, link), address);
});
