// The study pages' sections, subject badges and read-more labels.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { sectionSubjects, subjectRecords, subjectBadge, readMoreLabel } from '../../web/lib/study-sections.js';

const notes = { Biology: [{ id: '1' }, { id: '2' }], Chemistry: [], Français: [{ id: '1' }] };

test('a section lists its subjects in stored order; an empty section is stored as []', () => {
  const cases = [[notes, ['Biology', 'Chemistry', 'Français']], [[], []], [null, []], [undefined, []], ['text', []]];
  for (const [section, subjects] of cases) assert.deepEqual(sectionSubjects(section), subjects);
});

test("a subject's records are looked up by its name among the section's own members", () => {
  const cases = [
    [notes, 'Biology', [{ id: '1' }, { id: '2' }]],
    [notes, 'Physics', []],
    [notes, 'constructor', []],
    [[], 'Biology', []],
    [{ Biology: null }, 'Biology', []],
    [undefined, 'Biology', []],
  ];
  for (const [section, subject, records] of cases) assert.deepEqual(subjectRecords(section, subject), records, subject);
});

test('the subject badge is the first three characters', () => {
  const cases = [['Biology', 'Bio'], ['Éducation civique', 'Édu'], ['IT', 'IT'], ['', ''], [null, '']];
  for (const [name, badge] of cases) assert.equal(subjectBadge(name), badge);
});

test('a French note reads "LIRE PLUS ...", any other "READ MORE ..."', () => {
  const cases = [['fr-FR', 'LIRE PLUS ...'], ['en-US', 'READ MORE ...'], ['fr', 'READ MORE ...'], [undefined, 'READ MORE ...']];
  for (const [lang, label] of cases) assert.equal(readMoreLabel(lang), label);
});
