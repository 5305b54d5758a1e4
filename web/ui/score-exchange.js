// "Export my scores" and "Import scores": the learner's own store keys to a file chosen in the
// system's save dialog, and a file chosen in its open dialog merged back. The host shows the
// dialogs and reads or writes the file; the page hands it text and receives text, never a path.
import { getItem } from './store.js';
import { keptWrites, keepChange } from './score-keeping.js';
import { _lang_switcher } from './lang.js';
import {
  scoreFileText, readScoreFile, mergeScoreItem, isLearnerKey, scoreListKeyOf, suggestedFileName,
} from '../lib/score-file.js';

/** @returns {{ invoke: (name: string, args?: object) => Promise<any> } | null} */
function host() {
  const bridge = /** @type {any} */ (globalThis).qetaHost;
  return bridge && typeof bridge.invoke === 'function' ? bridge : null;
}

/**
 * The system's own words from a host error (such as "No such file or directory"): the host's
 * English lead-in is dropped, since the learner's language says what failed.
 */
const detailOf = (err) => String((err && err.message) || err).replace(/^the file could not be (saved|read): /, '');

/**
 * @typedef {{ _key: string, user?: { name?: string, class_public?: string } }} LearnerRecord
 * @typedef {{ kind: 'done' | 'cancelled' | 'failed', text?: string }} Outcome what to tell the
 *   learner (no text when there is nothing to say)
 */

/** The learner as the file names them. */
function learnerOf(record) {
  const user = record.user || {};
  return {
    _key: String(record._key),
    ...(typeof user.name === 'string' ? { name: user.name } : {}),
    ...(typeof user.class_public === 'string' ? { class: user.class_public } : {}),
  };
}

/**
 * The learner's keys with their stored values, kept changes included (a score not yet stored is
 * still the learner's); null when the store could not be read.
 * @param {string} learnerKey
 */
async function learnerItems(learnerKey) {
  const forage = /** @type {any} */ (globalThis).localforage;
  let keys;
  try {
    keys = await forage.keys();
  } catch (err) {
    console.log('listing the stored keys', err);
    return null;
  }
  const own = [...new Set([...keys, ...keptWrites.keys()])].filter((key) => isLearnerKey(key, learnerKey));
  /** @type {Record<string, unknown>} */
  const items = {};
  for (const key of own) {
    const stored = await getItem(key);
    if (stored === undefined) return null;
    items[key] = keptWrites.applyKept(key, stored);
  }
  return items;
}

/**
 * Writes the active learner's scores to a file the learner chooses.
 * @param {LearnerRecord} record the active learner
 * @returns {Promise<Outcome>}
 */
export async function exportScores(record) {
  const bridge = host();
  const learner = learnerOf(record);
  const items = bridge ? await learnerItems(learner._key) : null;
  if (!bridge || !items) return { kind: 'failed', text: _lang_switcher('scores_export_failed', _lang_switcher('scores_export_unread')) };
  try {
    const reply = await bridge.invoke('save_text_file', {
      text: scoreFileText(learner, items, Date.now()),
      suggested_name: suggestedFileName(learner, new Date()),
      title: _lang_switcher('scores_export'),
      filter_name: _lang_switcher('scores_file_filter'),
    });
    if (!reply || !reply.saved) return { kind: 'cancelled' };
    return { kind: 'done', text: _lang_switcher('scores_exported', reply.name) };
  } catch (err) {
    return { kind: 'failed', text: _lang_switcher('scores_export_failed', _lang_switcher('scores_fault_write', detailOf(err))) };
  }
}

/**
 * Merges a scores file the learner chooses into the store: checked whole first, so a file that
 * is not whole changes nothing; then every key only gains what it lacks.
 * @param {LearnerRecord | null} record the active learner (to say when the file is another's)
 * @returns {Promise<Outcome>}
 */
export async function importScores(record) {
  const bridge = host();
  if (!bridge) return { kind: 'failed', text: _lang_switcher('scores_import_failed', _lang_switcher('scores_fault_read', 'no host')) };
  let reply;
  try {
    reply = await bridge.invoke('open_text_file', {
      title: _lang_switcher('scores_import'),
      filter_name: _lang_switcher('scores_file_filter'),
    });
  } catch (err) {
    return { kind: 'failed', text: _lang_switcher('scores_import_failed', _lang_switcher('scores_fault_read', detailOf(err))) };
  }
  if (!reply || !reply.opened) return { kind: 'cancelled' };
  const read = readScoreFile(reply.text);
  if (!read.ok) {
    return { kind: 'failed', text: _lang_switcher('scores_import_failed', _lang_switcher(`scores_fault_${read.fault}`, read.key)) };
  }
  const { learner, items } = read.file;
  let attemptsAdded = 0;
  let allStored = true;
  await Promise.all(Object.entries(items).map(([key, incoming]) => {
    let added = 0;
    return keepChange(key, (stored) => {
      // A kept change runs again on each retry, against the value then stored: the last run counts.
      const merged = mergeScoreItem(key, learner._key, stored, incoming);
      added = merged.added;
      return merged.value;
    }).then((stored) => {
      if (!stored) allStored = false;
      if (key === scoreListKeyOf(learner._key)) attemptsAdded = added;
    });
  }));
  const lines = [attemptsAdded > 0
    ? _lang_switcher('scores_imported', String(attemptsAdded), reply.name)
    : _lang_switcher('scores_import_nothing', reply.name)];
  if (!record || String(record._key) !== learner._key) {
    lines.push(_lang_switcher('scores_import_other', [learner.name, learner.class].filter(Boolean).join(', ') || learner._key));
  }
  if (!allStored) lines.push(_lang_switcher('scores_import_kept'));
  return { kind: 'done', text: lines.join('<br>') };
}
