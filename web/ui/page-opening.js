// The opening the study and evaluation pages share: the busy overlay goes up and the learner
// record is read once, the adverts sharing that read (the record can weigh several megabytes).
import { _show_loader } from './dialogs.js';
import { learnerRecord } from './store.js';
import { show_adverts } from './home.js';

/**
 * Raises the busy overlay, starts the one read of the learner record and fills the adverts
 * swiper from it.
 * @param {string|null} [advertSubject] the subject whose adverts show, or null for the general ones
 * @param {unknown} [overlayLimit] the overlay's limit (left out: the overlay's default)
 * @returns {Promise<any>} the record, or null when there is none
 */
export function readRecordForPage(advertSubject = null, overlayLimit = undefined) {
  _show_loader(overlayLimit);
  const recordRead = learnerRecord();
  show_adverts(advertSubject, recordRead);
  return recordRead;
}
