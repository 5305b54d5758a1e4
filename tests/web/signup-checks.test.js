// The sign-up form's checks and their order of precedence.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { _unumber, signupFailure, validateEmail } from '../../web/lib/signup-checks.js';

test('validateEmail: the accepted form, tested lower-cased', () => {
  const cases = [
    ['ama@example.org', true],
    ['Ama.Mensah@Example.ORG', true],
    ['a.b.c@mail.school.cm', true],
    ['ama+quiz@example.org', true],
    ['"ama mensah"@example.org', true],
    ['ama@[192.168.0.1]', true],
    ['ama@my-school.cm', true],
    ['ama..mensah@example.org', false],
    ['.ama@example.org', false],
    ['ama.@example.org', false],
    ['ama@example.o', false],
    ['ama@example', false],
    ['ama@example.c0m', false],
    ['ama example@example.org', false],
    ['ama@exam_ple.org', false],
    ['ama@@example.org', false],
    ['<ama>@example.org', false],
    ['""@example.org', false],
    ['ama@[1234.1.1.1]', false],
    ['@example.org', false],
    ['', false],
    [' ama@example.org', false],
    [null, false],
    [undefined, false],
    [42, false],
  ];
  for (const [text, expected] of cases) assert.equal(validateEmail(text), expected, String(text));
});

test('_unumber: 11 to 15 characters, whatever they are', () => {
  const cases = [
    ['6770001112', false],
    ['67700011122', true],
    ['+237677000111', true],
    ['+23767700011122', true],
    ['+237677000111223', false],
    ['abcdefghijk', true],
    ['', false],
    [23767700011, true],
    [null, false],
    [undefined, false],
  ];
  for (const [text, expected] of cases) assert.equal(_unumber(text), expected, String(text));
});

const FILLED = Object.freeze({
  gender: '1',
  name: 'Ama Mensah',
  email: 'ama@example.org',
  system: '1',
  number: '+237677000111',
  school: 'Lycée Bilingue',
  class: '5',
});

test('signupFailure: the first failing check, in order of precedence', () => {
  const cases = [
    ['all good', {}, null],
    ['a field empty', { class: '' }, 'err_form_fields'],
    ['a field of blanks', { name: '   ' }, 'err_form_fields'],
    ['a field missing', { gender: undefined }, 'err_form_fields'],
    ['empty beats a bad number and e-mail', { system: '', number: '1', email: 'x' }, 'err_form_fields'],
    ['ten digits and a bad e-mail: the number', { number: '6770001112', email: 'ama@example' }, 'err_number'],
    ['16 characters', { number: '+2376770001112233' }, 'err_number'],
    ['15 characters with blanks around', { number: '  +23767700011122  ' }, null],
    ['bad e-mail beats the school placeholder', { email: 'ama..m@example.org', school: 'Choose Your School' }, 'reg_email_incorrect'],
    ['e-mail in capitals', { email: 'AMA@EXAMPLE.ORG' }, null],
    ['e-mail with blanks around', { email: ' ama@example.org ' }, null],
    ['English placeholder school', { school: 'Choose Your School' }, 'reg_school_incorrect'],
    ['French placeholder school', { school: ' Choisissez votre école ' }, 'reg_school_incorrect'],
  ];
  for (const [name, change, expected] of cases) assert.equal(signupFailure({ ...FILLED, ...change }), expected, name);
});
