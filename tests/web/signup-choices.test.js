// The sign-up form's education systems, classes and schools, taken from the class profiles.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { signupChoices } from '../../web/lib/signup-choices.js';

const profile = (user) => ({ _key: user.class ?? 'x', user });

test('signupChoices: systems, classes and schools of the class profiles, each once, in profile order', () => {
  const students = {
    f3: profile({ system: '1', system_public: 'General Education (English)', class: '3', class_public: 'Form 3' }),
    f5: profile({
      system: '1', system_public: 'General Education (English)', class: '5', class_public: 'Form 5',
      school: [{ school_id: '40', school_name: 'Lycée de Mirevale' }, { school_id: '41', school_name: 'Tessford College' }],
    }),
    f5b: profile({ system: '1', class: '5', class_public: 'Form 5 again', school: [{ school_id: '40', school_name: 'Duplicate' }] }),
    t1: profile({ system: 2, system_public: 'Technical Education', class: '11', class_public: 'First Year' }),
  };
  assert.deepEqual(signupChoices(students), [
    {
      system: { id: '1', name: 'General Education (English)' },
      classes: [{ id: '3', name: 'Form 3' }, { id: '5', name: 'Form 5' }],
      schools: [{ id: '40', name: 'Lycée de Mirevale' }, { id: '41', name: 'Tessford College' }],
    },
    { system: { id: '2', name: 'Technical Education' }, classes: [{ id: '11', name: 'First Year' }], schools: [] },
  ]);
});

test('signupChoices: what cannot be offered is left out', () => {
  const cases = [
    ['no content', undefined, []],
    ['not a record', ['f5'], []],
    ['a profile without a user', { f5: { _key: '5' } }, []],
    ['a profile without a system id', { f5: profile({ system: '', class: '5' }) }, []],
    [
      'names missing: the ids show; bad school entries skipped',
      { f5: profile({ system: '1', class: '5', school: [null, { school_name: 'No id' }, { school_id: 7 }] }) },
      [{ system: { id: '1', name: '1' }, classes: [{ id: '5', name: '5' }], schools: [{ id: '7', name: '7' }] }],
    ],
  ];
  for (const [name, students, expected] of cases) assert.deepEqual(signupChoices(students), expected, name);
});
