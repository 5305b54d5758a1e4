// The server's subject catalogue split by the learner's subjects, written as text.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  absentSubjectItem,
  catalogueMarkup,
  classRequestId,
  learnerSubjectIds,
  learnerSubjectItem,
  splitCatalogue,
} from '../../web/lib/subject-catalogue.js';

test('learnerSubjectIds: the parsed subjects field, else an empty list', () => {
  const cases = [
    [{ subjects: '["11","12","27-5"]' }, ['11', '12', '27-5']],
    [{ subjects: '[]' }, []],
    [{ subjects: '' }, []],
    [{ subjects: '  ' }, []],
    [{}, []],
    [{ subjects: '{"a":1}' }, []],
    [{ subjects: '["11",' }, []],
    [{ subjects: ['11'] }, []],
    [null, []],
  ];
  for (const [user, expected] of cases) assert.deepEqual(learnerSubjectIds(user), expected, JSON.stringify(user));
});

const entry = (id, name, topic = []) => ({ subject: { id, name }, topic });

test('splitCatalogue: by exact identifier, in catalogue order', () => {
  const biology = entry('11', 'Biology');
  const accounting = entry('27', 'Accounting', [{ class_name: 'Form 5', topic_subj: 'Accounts', topic_class: '5' }]);
  const physics = entry('13', 'Physics');
  const numeric = entry(14, 'Mathematics');
  const music = entry('28', 'Music');
  const { mine, absent } = splitCatalogue([biology, accounting, physics, numeric, music], ['13', '11', '14', '27-5', '99']);
  assert.deepEqual(mine, [biology, physics], 'a followed subject without any record still counts');
  assert.deepEqual(absent, [accounting, numeric, music], 'a pair or a numeric id does not match');
});

test('classRequestId: subject, hyphen, class', () => {
  assert.equal(classRequestId('12', '5'), '12-5');
  assert.equal(classRequestId(12, 5), '12-5');
});

test('the lists as markup: one chip per class, none for a subject without classes', () => {
  const accounting = entry('27', 'Accounting', [
    { class_name: 'Form 5', topic_subj: 'Principles of Accounts', topic_class: '5' },
    { class_name: 'Upper Sixth', topic_subj: 'Accounting', topic_class: '7' },
  ]);
  const markup = absentSubjectItem(accounting);
  assert.match(markup, /^<li class="subject-item" subject-id="27" style="display: flex">Accounting <div class="topic-id"/);
  assert.equal(markup.match(/class="topic-id"/g).length, 2);
  assert.match(markup, /class-name="Form 5" subject-name="Principles of Accounts" topic-id="27-5">Form 5<\/div>/);
  assert.match(markup, /topic-id="27-7">Upper Sixth<\/div><\/li>$/);
  assert.equal(absentSubjectItem(entry('28', 'Music')), '<li class="subject-item" subject-id="28" style="display: flex">Music </li>');
  assert.equal(learnerSubjectItem(entry('11', 'Biology')), '<li class="subject-item" subject-ids="11">Biology</li>');
  assert.deepEqual(catalogueMarkup({ mine: [], absent: [] }), { absent: '', mine: '' });
});

test('server names are written as text, in content and attributes', () => {
  const hostile = entry('9" onclick="x()', '<script>alert(1)</script>', [
    { class_name: '<img src=x onerror=alert(2)>', topic_subj: '"><b>', topic_class: '5' },
  ]);
  const { absent, mine } = catalogueMarkup({ mine: [hostile], absent: [hostile] });
  for (const markup of [absent, mine]) {
    assert.ok(markup.includes('&lt;script&gt;alert(1)&lt;/script&gt;'));
    assert.ok(!/<script|<img|<b>|" onclick/.test(markup), markup);
  }
  assert.ok(absent.includes('subject-name="&quot;&gt;&lt;b&gt;"'));
});
