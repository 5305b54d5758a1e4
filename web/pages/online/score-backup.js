// Score backups to the learning server, started by the score writers after each stored attempt.
// Fire-and-forget: every failure is absorbed silently. The only local change a backup can make
// is a "self_update" merge, which adds the server's missing attempts and never drops one.
import { learningServerBase } from '../../ui/server-setting.js';
import { generalBackupPayload, mockBackupPayload } from '../../lib/backup-payload.js';
import { generalBackupRequest, mockBackupRequest } from '../../lib/server-operations.js';
import { parseReply, readGeneralBackupReply, readMockBackupReply } from '../../lib/server-reply.js';
import { mergeScoreList, mergeMockList } from '../../lib/score-merge.js';
import { mockListKey, quizCountKey, scoreListKey } from '../../lib/attempt-record.js';
import { sendRequest } from './transport.js';
import { getItem, setItem, serialiseKey, learnerRecord } from '../../ui/store.js';
import { _network_status } from '../../ui/connectivity.js';
import { _toast } from '../../ui/dialogs.js';
import { _lang_switcher } from '../../ui/lang.js';

/**
 * Sends a backup and reads its reply; resolves with the reply's outcome, or null when the
 * request failed or the reply is not a JSON record (both silent).
 * @param {import('../../lib/wire-format.js').RequestPlan | null} plan
 * @param {(reply: Record<string, any>) => import('../../lib/server-reply.js').BackupOutcome} read
 */
async function post(plan, read) {
  const delivery = await sendRequest(plan);
  if (!delivery.ok) return null;
  const parsed = parseReply(delivery.body);
  return parsed.ok ? read(parsed.reply) : null;
}

/**
 * Merges the server's copy into the list stored under `storeKey`, reading the list as it is
 * now (attempts may have been added since the request left) and one step at a time with the
 * score writers' own appends to that key.
 * @param {string} storeKey
 * @param {unknown} db
 * @param {typeof mergeScoreList} merge
 */
function mergeInto(storeKey, db, merge) {
  return serialiseKey(storeKey, async () => {
    const stored = await getItem(storeKey);
    if (stored === undefined) return; // a store error: leave the list alone
    const { list, added } = merge(stored, db);
    if (added > 0) await setItem(storeKey, list);
  });
}

/** @param {import('../../lib/server-reply.js').BackupOutcome | null} outcome */
function acknowledge(outcome) {
  if (outcome && outcome.toast) _toast(_lang_switcher(outcome.toast), 3000);
}

/**
 * General score backup of the active learner: the whole profile, the per-subject averages and
 * the whole score list. Nothing is sent without attempts, offline, or without a server.
 * @returns {Promise<void>}
 */
export async function sync_scores() {
  const record = await learnerRecord();
  if (!record || typeof record !== 'object' || !record.user) return;
  const key = String(record._key);
  const [quiz, career, quizCount] = await Promise.all([
    getItem(scoreListKey(key)),
    getItem(`career_pledge_${key}`),
    getItem(quizCountKey(key)),
  ]);
  const payload = generalBackupPayload({ key, user: record.user, quiz, career, quizCount });
  if (!payload) return;
  if (!_network_status()) return;
  const outcome = await post(generalBackupRequest(learningServerBase(), payload), readGeneralBackupReply);
  acknowledge(outcome);
  if (outcome && outcome.selfUpdate) await mergeInto(scoreListKey(key), outcome.db, mergeScoreList);
}

/**
 * Mock score backup of one mock category (country, school or teacher mock): the category's
 * whole list, each attempt with the learner's class, its exam, percentage and subject id.
 * @param {string} category one of qeta.country_mock, qeta.school_mock, qeta.teacher_mock
 * @returns {Promise<void>}
 */
export async function sync_mock_scores(category) {
  const record = await learnerRecord();
  if (!record || typeof record !== 'object' || !record.user) return;
  const key = String(record._key);
  const storeKey = mockListKey(category, key);
  if (!storeKey) return;
  const list = await getItem(storeKey);
  if (list === null || list === undefined) return;
  const subjects = record.assets_temp ? record.assets_temp.subjects : undefined;
  const payload = mockBackupPayload({ category, key, user: record.user, subjects, list });
  if (!payload) return;
  if (!_network_status()) return;
  const outcome = await post(mockBackupRequest(learningServerBase(), category, payload), readMockBackupReply);
  acknowledge(outcome);
  if (outcome && outcome.selfUpdate) await mergeInto(storeKey, outcome.db, mergeMockList);
}
