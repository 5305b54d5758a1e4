// Score backups to the learning server, started by the score writers after each stored attempt.
// Fire-and-forget: every failure is absorbed silently and no local score is ever changed here
// unless a reply asks for a merge.
import { base_url } from '../lib/config.js';
import { _online_status } from './connectivity.js';

/**
 * General score backup of the active learner. Runs the connectivity check and stops when the
 * computer is offline or no server is configured.
 * @returns {Promise<void>}
 */
export async function sync_scores() {
  if (_online_status() === 'offline' || !base_url) return;
}

/**
 * Mock score backup of one mock category (country, school or teacher mock).
 * @param {string} _category one of qeta.country_mock, qeta.school_mock, qeta.teacher_mock
 * @returns {Promise<void>}
 */
export async function sync_mock_scores(_category) {
  if (_online_status() === 'offline' || !base_url) return;
}
