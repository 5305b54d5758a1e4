// The content check: what counts as a length tell, what counts as a near-duplicate, and what the
// command prints and returns for a small database.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { lengthTells, nearDuplicates, checkProfile, missedTargets } from '../../tools/content/check.mjs';

const CHECK = resolve(import.meta.dirname, '../../tools/content/check.mjs');

test('length tells compare the right answer with the offered choices as shown', () => {
  const cases = [
    // [what, answers, longest, tell]
    ['strictly longest', { a: 'abcd', b: 'abc', c: 'ab', d: 'a' }, true, false],
    ['tied with another choice', { a: 'abcd', b: 'wxyz', c: 'ab', d: null }, false, false],
    ['exactly 1.5x the longest other', { a: 'abcdef', b: 'abcd', c: 'ab', d: 'a' }, true, true],
    ['just under 1.5x', { a: 'abcde', b: 'abcd', c: null, d: null }, true, false],
    ['absent choices are not offered', { a: 'abc', b: 'ab', c: null, d: null }, true, true],
    ['shorter than another choice', { a: 'ab', b: 'abcdefgh', c: 'a', d: 'a' }, false, false],
    ['markup is not counted', { a: '<b>ab</b>', b: 'abc', c: null, d: null }, false, false],
    ['an entity counts as one character', { a: 'x &lt; y', b: 'x<yz', c: null, d: null }, true, false],
    ['a sub- and superscript counts as shown', { a: 'H<sub>2</sub>O', b: 'CO', c: null, d: null }, true, true],
  ];
  for (const [what, answers, longest, tell] of cases) {
    assert.deepEqual(lengthTells(answers), { longest, tell }, what);
  }
});

const q = (id, question, a, subject = 'English') => ({
  question_id: id, question, answers: { a, b: 'x', c: null, d: null }, subject: ['1', subject], topic_arr: [],
});
const PASSAGE = '<p>Read the passage.</p><p><i>Ada planted twenty mango trees in March; by December seventeen were alive and the tallest reached her shoulder.</i></p>';

test('near-duplicates: the same question copied or reworded, not questions sharing a passage or an answer', () => {
  const questions = [
    q('1', '<p>Which organelle is the main site of aerobic respiration in a cell?</p>', 'Mitochondrion'),
    q('2', '<p>Which organelle is the main site of <b>aerobic respiration</b> in a cell ?</p>', 'mitochondrion', 'Biology'),
    q('3', `${PASSAGE}<p>How many trees died between March and December?</p>`, 'three'),
    q('4', `${PASSAGE}<p>When were the trees planted?</p>`, 'in March'),
    q('5', '<p>Which organelle is the main site of protein synthesis in a cell?</p>', 'Ribosome'),
    // A reworded copy: the same right answer and an ask with nearly the same content words.
    q('6', '<p>Which gas is produced when zinc reacts with dilute hydrochloric acid?</p>', 'Hydrogen'),
    q('7', '<p>Which gas is given off when zinc reacts with dilute hydrochloric acid?</p>', 'hydrogen'),
    // The same right answer to a different ask is not a copy.
    q('8', '<p>Which gas burns with a squeaky pop?</p>', 'Hydrogen'),
  ];
  const pairs = nearDuplicates(questions).map(([a, b]) => [a.question_id, b.question_id]);
  assert.deepEqual(pairs, [['1', '2'], ['6', '7']]);
});

test('a subject row counts small topics, tells and duplicates, and names the targets it misses', () => {
  const topic = [{ id: '1', name: 'Cells' }];
  const mcq = (id, a, b, question = `<p>Question number ${id} about a different thing ${id}?</p>`) => ({
    question_id: id, question, answers: { a, b, c: null, d: null }, subject: ['11', 'Biology'], topic_arr: topic,
  });
  const profile = {
    assets_temp: {
      subjects: [{ name: 'Biology' }, { name: 'Religious Studies' }],
      mcqs: { Biology: [mcq('1', 'long right answer', 'short'), mcq('2', 'ab', 'abc'), mcq('3', 'cd', 'ab')] },
      notes: { Biology: [{ id: '1' }] },
      essays: [],
      structurals: [],
      videos: [],
    },
  };
  const [biology, empty] = checkProfile(profile);
  assert.equal(biology.questions, 3);
  assert.deepEqual(biology.smallTopics, [['Cells', 3]]);
  assert.deepEqual(biology.longest.map((x) => x.question_id), ['1']);
  assert.deepEqual(biology.tells.map((x) => x.question_id), ['1']);
  assert.equal(biology.notes, 1);
  assert.deepEqual(missedTargets(biology), ['questions', 'topics', 'longest', 'tells']);
  assert.equal(empty.subject, 'Religious Studies');
  assert.deepEqual(missedTargets(empty), [], 'a subject without questions is reported, not failed');
});

test('the command prints a table per class and fails under --strict only when a target is missed', () => {
  const dir = mkdtempSync(join(tmpdir(), 'qeta-check-'));
  const db = join(dir, 'db.js');
  const profile = {
    user: { name: 'Form 5' },
    assets_temp: { subjects: [{ name: 'Biology' }], mcqs: { Biology: [q('1', '<p>Why?</p>', 'Because it is so', 'Biology')] }, notes: [], essays: [], structurals: [], videos: [] },
  };
  writeFileSync(db, `const students = {\r\n\t\r\n\tf5: ${JSON.stringify(profile)},\r\n\t\r\n}\r\n`);
  const run = (...args) => spawnSync(process.execPath, [CHECK, '--db', db, ...args], { encoding: 'utf8' });

  const plain = run();
  assert.equal(plain.status, 0, plain.stderr);
  assert.match(plain.stdout, /^## f5 \(Form 5\)$/m);
  assert.match(plain.stdout, /^\| Biology \| 1 \| 0 of 0 \| 1 \(100 %\) \| 1 \| 0 \| 0 \| 0 \| 0 \| 0 \|$/m);

  const strict = run('--strict', '--details');
  assert.equal(strict.status, 1);
  assert.match(strict.stderr, /f5 Biology: questions/);
  assert.match(strict.stdout, /right answer >= 1\.5x: 1$/m);

  const missing = spawnSync(process.execPath, [CHECK, '--db', join(dir, 'none.js')], { encoding: 'utf8' });
  assert.equal(missing.status, 2);
  assert.match(missing.stderr, /none\.js/);
  const unknown = spawnSync(process.execPath, [CHECK, '--bogus'], { encoding: 'utf8' });
  assert.equal(unknown.status, 2);
  assert.match(unknown.stderr, /unknown argument "--bogus"/);
});
