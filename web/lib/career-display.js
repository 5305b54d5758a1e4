// The profession details of the career page: institution boxes and their contact links.
import { escapeHtml } from './escape.js';

/** A telephone number as content writes it: an optional plus, then digits with spaces, dots, dashes or brackets. */
const TELEPHONE = /^\+?[\d\s().-]+$/;
const MIN_TELEPHONE_DIGITS = 5;

/**
 * The link address of an institution's contacts: the first of its ";"-separated contacts. A
 * telephone number becomes a `tel:` address (plus sign and digits only) so the system's dialler
 * answers it; any other contact (a web or mail address) is used unchanged. '' when there is none.
 * @param {unknown} contacts
 * @returns {string}
 */
export function contactAddress(contacts) {
  if (typeof contacts !== 'string') return '';
  const first = contacts.split(';')[0].trim();
  if (!first) return '';
  const digits = first.replace(/\D/g, '');
  if (TELEPHONE.test(first) && digits.length >= MIN_TELEPHONE_DIGITS) {
    return `tel:${first.startsWith('+') ? '+' : ''}${digits}`;
  }
  return first;
}

/**
 * An institution entry as the box shows it. Entries given as plain texts carry a name only.
 * @param {unknown} entry `{name, town, contacts, programmes}` or a plain text
 * @returns {{ name: string, town: string, programmes: string, contact: string, nameOnly: boolean }}
 */
export function institutionView(entry) {
  if (entry && typeof entry === 'object') {
    const record = /** @type {Record<string, unknown>} */ (entry);
    const text = (value) => (value === null || value === undefined ? '' : String(value));
    return {
      name: text(record.name),
      town: text(record.town),
      programmes: text(record.programmes),
      contact: contactAddress(record.contacts),
      nameOnly: false,
    };
  }
  return { name: entry === null || entry === undefined ? '' : String(entry), town: '', programmes: '', contact: '', nameOnly: true };
}

/**
 * @typedef {object} ProfessionLabels interface strings of the details, in the current language
 * @property {string} name @property {string} subjects @property {string} description
 * @property {string} institutions @property {string} programmes
 */

/** The markup of one institution box; shipped content texts are markup, the address an attribute. */
function institutionMarkup(entry, programmesLabel) {
  const view = institutionView(entry);
  if (view.nameOnly) return `<div class="qeta-institution qeta-institution-name-only"><b>${view.name}</b></div>`;
  const contact = view.contact
    ? `<a class="link external qeta-institution-contact" href="${escapeHtml(view.contact)}"><i class="icon f7-icons" style="font-size: 20px">phone_round_fill</i></a> `
    : '';
  return `<div class="qeta-institution">${contact}<b>${view.name}</b>, ${view.town}.<hr>`
    + `<i>${programmesLabel}</i><b>${view.programmes}</b></div>`;
}

/**
 * The details of a profession: name, subjects, description and one box per institution in list
 * order, separated by horizontal rules. Profession texts are shipped content, shown as markup.
 * @param {{ name?: string, subjects?: string, description?: string, institutions?: unknown }} profession
 * @param {ProfessionLabels} labels
 * @returns {string}
 */
export function professionMarkup(profession, labels) {
  const text = (value) => (value === null || value === undefined ? '' : String(value));
  const institutions = Array.isArray(profession.institutions) ? profession.institutions : [];
  return [
    `<b>${labels.name}</b>${text(profession.name)}`,
    `<b>${labels.subjects}</b>${text(profession.subjects)}`,
    `<b>${labels.description}</b>${text(profession.description)}`,
    `<b>${labels.institutions}</b><br>${institutions.map((entry) => institutionMarkup(entry, labels.programmes)).join('')}`,
  ].join('<hr>');
}
