// The partners directory: a card per partner, and one partner's page with its links.
import { partnerExcerpt, partnerReadMore, partnerCallAddress } from '../../lib/partner-display.js';
import { pictureSource } from '../../lib/picture-source.js';
import { _lang_switcher } from '../../ui/lang.js';
import { _no_content, get_img } from '../../ui/content.js';
import { load_DOM } from '../../ui/renderer.js';
import { pageElement, readRecordForPage, routeParams, closeLoaderAfter } from './page-parts.js';

const text = (value) => (value === null || value === undefined ? '' : String(value));

/**
 * The partners as their cards and page show them, in the same order, each picture resolved.
 * Besides the record's fields an entry carries `excerpt` (the card's start of the description),
 * `read_more` (the card's link label) and `call` (the telephone link's address, '' for none).
 * @param {any[]} partners
 * @param {Array<{name?: string, file?: unknown}>} [imgs] the image table when the caller holds the
 *   learner record already; without it each picture is looked up through the store
 * @returns {Promise<object[]>}
 */
export async function format_partner(partners, imgs = undefined) {
  const list = Array.isArray(partners) ? partners.filter((p) => p && typeof p === 'object') : [];
  return Promise.all(list.map(async (partner) => ({
    id: text(partner.id),
    category: text(partner.category),
    img: imgs ? pictureSource(imgs, partner.img) : await get_img(partner.img),
    lang: text(partner.lang),
    location: text(partner.location),
    name: text(partner.name),
    number: text(partner.number),
    text: text(partner.text),
    website: text(partner.website),
    excerpt: partnerExcerpt(partner.text),
    read_more: partnerReadMore(partner.lang),
    call: partnerCallAddress(partner.number),
  })));
}

/** The partner cards in section order. */
export async function partnersPageInit(event, page) {
  const el = pageElement(event, page);
  el.querySelector('.module-name').innerHTML = _lang_switcher('partners_page');
  const record = await readRecordForPage();
  const perm = record ? record.assets_perm : undefined;
  if (!_no_content(perm)) return;
  if (!_no_content(perm.partners)) return;
  const entries = await format_partner(perm.partners, record.imgs);
  load_DOM(el.querySelector('#partners-template'), entries, el.querySelector('#partners-placeholder'));
  closeLoaderAfter(1000);
}

/** One partner's page; an id that names no partner leaves it empty under its title. */
export async function partnerPageInit(event, page) {
  const el = pageElement(event, page);
  const id = text(routeParams(event, page).index);
  const record = await readRecordForPage();
  const perm = record ? record.assets_perm : undefined;
  if (!_no_content(perm)) return;
  if (!_no_content(perm.partners)) return;
  const partner = (Array.isArray(perm.partners) ? perm.partners : []).find((p) => p && text(p.id) === id);
  if (!partner) {
    closeLoaderAfter(1000);
    return;
  }
  el.querySelector('.partner-name').textContent = text(partner.name);
  const [entry] = await format_partner([partner], record.imgs);
  load_DOM(el.querySelector('#partner-template'), entry, el.querySelector('#partner-placeholder'));
  closeLoaderAfter(1000);
}
