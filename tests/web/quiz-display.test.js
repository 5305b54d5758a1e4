// How a quiz question is shown: its choices, explanation, pictures, text size and reading speed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  choiceKeys,
  fontSizeAfter,
  hasExplanation,
  imagesBeforeText,
  readingSpeedAfter,
  speechRate,
} from '../../web/lib/quiz-display.js';

test('choices offered: non-null keys in stored order', () => {
  const cases = [
    [{ a: 'x', b: 'y', c: 'z', d: 'w' }, ['a', 'b', 'c', 'd']],
    [{ a: 'x', b: 'y', c: 'z', d: null }, ['a', 'b', 'c']],
    [{ a: 'x', b: 'y', c: null, d: null }, ['a', 'b']],
    [{ a: '0', b: '' }, ['a', 'b']],
    [null, []],
  ];
  for (const [answers, keys] of cases) assert.deepEqual(choiceKeys(answers), keys, JSON.stringify(answers));
});

test('explanation shown unless empty or the empty editor paragraph', () => {
  const cases = [
    ['<p>Because.</p>', true],
    ['<p><br></p>', false],
    ['<p>x</p><p><br></p>', false],
    ['', false],
    [null, false],
  ];
  for (const [explanation, shown] of cases) assert.equal(hasExplanation(explanation), shown, String(explanation));
});

test('images before the text only in a timed quiz whose first question has one', () => {
  const withImage = [{ img: 'a.svg' }, { img: null }];
  const withoutImage = [{ img: null }, { img: 'b.svg' }];
  const cases = [
    [withImage, true, true],
    [withImage, false, false],
    [withoutImage, true, false],
    [[], true, false],
  ];
  for (const [questions, timed, before] of cases) assert.equal(imagesBeforeText(questions, timed), before);
});

test('text size steps stay between 100 and 200', () => {
  const cases = [
    [null, 5, { size: 105, limited: false }],
    [null, -5, { size: 100, limited: true }],
    ['195', 5, { size: 200, limited: false }],
    ['200', 5, { size: 200, limited: true }],
    ['105', -5, { size: 100, limited: false }],
    ['junk', 5, { size: 105, limited: false }],
  ];
  for (const [stored, delta, result] of cases) assert.deepEqual(fontSizeAfter(stored, delta), result, `${stored} ${delta}`);
});

test('reading speed steps by a tenth without drift and without bounds; speech gets a usable rate', () => {
  let speed = null;
  for (let i = 0; i < 3; i += 1) speed = String(readingSpeedAfter(speed, 0.1));
  assert.equal(speed, '0.8');
  const cases = [
    [null, -0.1, 0.4],
    ['0.1', -0.1, 0],
    ['0', -0.1, -0.1],
  ];
  for (const [stored, delta, result] of cases) assert.equal(readingSpeedAfter(stored, delta), result, `${stored} ${delta}`);
  const rates = [
    [null, 0.5],
    ['1.3', 1.3],
    ['0', 0.1],
    ['-0.4', 0.1],
    ['40', 10],
  ];
  for (const [stored, rate] of rates) assert.equal(speechRate(stored), rate, String(stored));
});
