// The start-up sequence, run once when the page logic loads.
import { qeta, CONTENT_FINGERPRINT } from './lib/config.js';
import { backup_user_data, contentStore, learnerRecord } from './ui/store.js';
import { contentProfiles, loadContentScript } from './ui/content-script.js';
import { openStore, restoreFromBackup } from './ui/score-keeping.js';
import { _close, _check_assets } from './ui/dialogs.js';
import { _translate_home_page, noticeSheet, show_adverts } from './ui/home.js';
import { intro_stats, show_charts } from './ui/intro.js';
import { check_status } from './ui/connectivity.js';
import { showContacts } from './ui/contacts.js';
import { _load_user } from './ui/popups.js';
import { create_all_users } from './ui/learners.js';

function playStartSound() {
  const sound = document.getElementById('start-sound');
  if (!sound || typeof sound.play !== 'function') return;
  try {
    const playing = sound.play();
    if (playing && typeof playing.catch === 'function') playing.catch((err) => console.log(err));
  } catch (err) {
    console.log(err);
  }
}

/**
 * Start-up: introduction (its read goes first, so it sees the record from before this start),
 * start sound, the class profiles laid out, status check and labels without waiting, then the
 * contacts, notices, adverts, banner and profile-list refresh from the learner record, and the
 * busy overlay hidden 500 ms after the end.
 *
 * Steps that would each read the learner record share one read issued after the profile writes:
 * no step of the sequence writes it, so each would read the same value.
 *
 * The content script is needed only to lay the learners out. When the store's start marker says
 * the store already holds this very content's layout (the profile list with the active entry
 * refreshed, and the learner record), nothing would be written and the refresh would change
 * nothing, so the home page is shown from the stored record and the content script is not
 * loaded at all: its 27 MB of full-scale text would stay in the page for nothing. The sign-up
 * form loads it when it offers the content's choices. `globalThis.qetaContentReady` settles
 * once the start has the content it needs: the content script run (or failed to load) on a start
 * that lays the learners out, at once on any other.
 * @returns {Promise<void>}
 */
export async function init() {
  // A store that cannot be opened is moved aside and the page loaded again on a new one.
  const opened = await openStore();
  if (opened === 'reloading') return;
  // Scores only the automatic backup still holds come back (a few small keys, not waited for).
  restoreFromBackup();
  const earlierRecord = learnerRecord();
  intro_stats(earlierRecord);
  playStartSound();

  const desktop = qeta.status_ === 'test';
  const held = desktop && await contentStore.held(CONTENT_FINGERPRINT);
  const layingOut = desktop && !held;
  globalThis.qetaContentReady = layingOut ? loadContentScript() : Promise.resolve();
  let layout = null;
  let recordRead = earlierRecord;
  if (layingOut) {
    await globalThis.qetaContentReady;
    layout = await create_all_users(contentProfiles());
    // When the record was not rewritten, the read issued before the layout sees the same value.
    if (layout.parts.record) recordRead = learnerRecord();
  } else if (!desktop) {
    recordRead = learnerRecord();
  }
  // Damage deep in the file can leave the store opening and listing its keys, and only the
  // learner record unreadable (undefined, not null): that store is moved aside too.
  if ((await recordRead) === undefined && opened === 'ok' && (await openStore({ damaged: true })) === 'reloading') return;

  check_status(null, recordRead);
  _translate_home_page(recordRead);

  const record = await recordRead;
  if (!record) return;
  if (!_check_assets(record.assets_temp)) return;
  showContacts(recordRead);
  if (record.assets_temp) {
    noticeSheet(record.assets_temp);
    show_adverts(null, recordRead);
    show_charts();
  }
  _load_user(recordRead);
  // The layout already wrote the active entry refreshed; a held layout needs no refresh.
  if (layout) layout.written.then((result) => contentStore.mark(result));
  else if (!held) backup_user_data();
  setTimeout(() => {
    _close();
    // Read by the program tests and the start-up benchmark: epoch milliseconds of the home page
    // becoming usable.
    globalThis.qetaHomeReady = performance.timeOrigin + performance.now();
  }, 500);
}
