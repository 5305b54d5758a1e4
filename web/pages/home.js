// The home page handler: runs when the router re-creates the home page (a forced back).
import { learnerRecord } from '../ui/store.js';
import { _close, _check_assets } from '../ui/dialogs.js';
import { _translate_home_page, show_adverts } from '../ui/home.js';
import { showContacts } from '../ui/contacts.js';
import { _load_user } from '../ui/popups.js';

/** Labels, contacts, adverts and banner again; no sound, notices or introduction. */
export async function homePageInit() {
  // One read serves every step: nothing here writes the learner record.
  const recordRead = learnerRecord();
  _translate_home_page(recordRead);
  _close();
  const record = await recordRead;
  if (!record) return;
  if (!_check_assets(record.assets_temp)) return;
  showContacts(recordRead);
  if (record.assets_temp) show_adverts(null, recordRead);
  _load_user(recordRead);
  _close();
}
