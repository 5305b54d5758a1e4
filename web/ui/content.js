// Helpers over the active learner's content: pictures by name, placeholder filling, subject
// lookup and the presence check of the study pages.
import { fillContentPlaceholders } from '../lib/placeholders.js';
import { learnerRecord } from './store.js';
import { _lang_switcher } from './lang.js';
import { show_dialog, _alert, _close } from './dialogs.js';

/** The placeholder picture of the bundle. */
export const PLACEHOLDER_IMG = 'img/template.jpg';

/**
 * The picture source for an image name: its data URL from `imgs`, else the placeholder.
 * @param {string | null} name
 * @returns {Promise<string>}
 */
export async function get_img(name) {
  if (!name) return PLACEHOLDER_IMG;
  const record = await learnerRecord();
  const imgs = record && Array.isArray(record.imgs) ? record.imgs : null;
  if (!imgs) return PLACEHOLDER_IMG;
  const entry = imgs.find((img) => img && img.name === name);
  if (!entry) return PLACEHOLDER_IMG;
  return typeof entry.file === 'string' && entry.file.length > 35 ? entry.file : PLACEHOLDER_IMG;
}

/**
 * The text with its content placeholders filled from the active learner's profile.
 * @param {string} text
 * @returns {Promise<string>}
 */
export async function customiseData(text) {
  if (typeof text !== 'string' || !text.includes('_')) return text;
  const record = await learnerRecord();
  const user = record && record.user ? record.user : {};
  return fillContentPlaceholders(text, user);
}

/**
 * The first subject record with that name, or undefined.
 * @param {string} name
 * @param {Array<{name?: string}>} subjects
 */
export function get_subject_details(name, subjects) {
  if (!Array.isArray(subjects)) return undefined;
  return subjects.find((subject) => subject && subject.name === name);
}

/**
 * The presence check of the study pages: a present section (an empty array included) passes;
 * otherwise the no-content message as a wait dialog and as an alert, the overlay closes 1 s
 * later, and false.
 * @param {unknown} section
 * @returns {boolean}
 */
export function _no_content(section) {
  if (section !== undefined && section !== null) return true;
  const text = _lang_switcher('no_content_msg');
  show_dialog(text);
  _alert(text, _lang_switcher('no_content'));
  setTimeout(_close, 1000);
  return false;
}
