// The sign-up form's checks, run before anything is sent, and the two validators they use.

import { translate } from './lang.js';

// Local part: dot-separated words without specials, or a quoted text; domain: a bracketed IPv4
// literal, or dotted labels ending in a label of two or more letters.
const EMAIL =
  /^(([^<>()[\]\\.,;:\s@"]+(\.[^<>()[\]\\.,;:\s@"]+)*)|(".+"))@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\])|(([a-z\-0-9]+\.)+[a-z]{2,}))$/;

/**
 * Whether the text, lower-cased, is an e-mail address of the accepted form.
 * @param {unknown} text
 * @returns {boolean}
 */
export function validateEmail(text) {
  return typeof text === 'string' && EMAIL.test(text.toLowerCase());
}

/**
 * Whether a phone text has an acceptable length, 11 to 15 characters; the characters themselves
 * are not examined (the server has the last word on the number).
 * @param {unknown} text
 * @returns {boolean}
 */
export function _unumber(text) {
  if (typeof text !== 'string' && typeof text !== 'number') return false;
  const { length } = String(text);
  return length >= 11 && length <= 15;
}

/** Fields that must all be filled, in the order the form is read. */
const REQUIRED = Object.freeze(['name', 'email', 'number', 'gender', 'class', 'school', 'system']);

/** The school list's placeholder in each language: choosing it is choosing no school. */
const SCHOOL_PLACEHOLDERS = Object.freeze([translate('reg_school', 'en'), translate('reg_school', 'fr')]);

/**
 * The first failing sign-up check, as the interface-string key of its alert (title
 * `err_signup`), or null when the form may be sent. Values are checked with surrounding blanks
 * removed; precedence: a field left empty, the phone length, the e-mail form, the school
 * placeholder.
 * @param {Record<string, unknown>} fields the form's values by field name
 * @returns {'err_form_fields' | 'err_number' | 'reg_email_incorrect' | 'reg_school_incorrect' | null}
 */
export function signupFailure(fields) {
  /** @param {string} name */
  const value = (name) => (typeof fields[name] === 'string' ? /** @type {string} */ (fields[name]).trim() : '');
  if (REQUIRED.some((name) => value(name) === '')) return 'err_form_fields';
  if (!_unumber(value('number'))) return 'err_number';
  if (!validateEmail(value('email'))) return 'reg_email_incorrect';
  if (SCHOOL_PLACEHOLDERS.includes(value('school'))) return 'reg_school_incorrect';
  return null;
}
