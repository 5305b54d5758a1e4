// Pieces the study pages share: the page's own elements, the first read of the learner record,
// the subject list items and the timed close of the busy overlay.
import { subjectBadge } from '../../lib/study-sections.js';
import { _close, _show_loader } from '../../ui/dialogs.js';
import { getItem } from '../../ui/store.js';
import { show_adverts } from '../../ui/home.js';

/**
 * The page element of a page:init or page:beforeremove call (Framework7 passes the page as the
 * second argument and in the event's detail).
 * @param {any} event
 * @param {any} page
 * @returns {HTMLElement}
 */
export function pageElement(event, page) {
  const data = page || (event && event.detail);
  return data && data.el ? data.el : event.target;
}

/** The route parameters of the page (empty when none). */
export function routeParams(event, page) {
  const data = page || (event && event.detail);
  return (data && data.route && data.route.params) || {};
}

/**
 * The common start of a study page: the busy overlay goes up and the learner record is read
 * once, the adverts sharing that read (the record can weigh several megabytes).
 * @param {string|null} advertSubject the subject whose adverts show, or null for the general ones
 * @returns {Promise<any>} the record, or null when there is none
 */
export function readRecordForPage(advertSubject = null) {
  _show_loader();
  const recordRead = getItem('userData');
  show_adverts(advertSubject, recordRead);
  return recordRead;
}

/** Hides the busy overlay after `ms`. */
export function closeLoaderAfter(ms) {
  setTimeout(_close, ms);
}

/**
 * One item of a subject list: the subject's badge and a link to its page.
 * @param {string} subject
 * @param {string} href
 * @param {{ itemClass?: string, bodyClass?: string, withAfter?: boolean }} [options]
 * @returns {HTMLLIElement}
 */
export function subjectListItem(subject, href, { itemClass = '', bodyClass = 'item-content', withAfter = false } = {}) {
  const item = document.createElement('li');
  if (itemClass) item.className = itemClass;
  const body = document.createElement('div');
  body.className = bodyClass;
  const media = document.createElement('div');
  media.className = 'item-media';
  const badge = document.createElement('div');
  badge.className = 'el-box elevation-10';
  badge.textContent = subjectBadge(subject);
  media.appendChild(badge);
  const inner = document.createElement('div');
  inner.className = 'item-inner';
  const title = document.createElement('div');
  title.className = 'item-title';
  const link = document.createElement('a');
  link.className = 'button panel-close';
  link.setAttribute('href', href);
  link.textContent = subject;
  title.appendChild(link);
  inner.appendChild(title);
  if (withAfter) {
    const after = document.createElement('div');
    after.className = 'item-after';
    inner.appendChild(after);
  }
  body.append(media, inner);
  item.appendChild(body);
  return item;
}

/**
 * A note card's head picture, or the subject banner when the note has none.
 * @param {string | null} source resolved picture source, or null for the banner
 * @param {string} subject
 * @returns {HTMLElement}
 */
export function notePicture(source, subject) {
  if (source !== null) {
    const img = document.createElement('img');
    img.setAttribute('src', source);
    img.setAttribute('alt', subject);
    img.setAttribute('width', '100%');
    img.className = 'qeta-note-img';
    return img;
  }
  const banner = document.createElement('div');
  banner.className = 'qeta-center notes-non-img';
  banner.textContent = subject;
  return banner;
}

/**
 * A card title block holding the topic as a level-3 heading (as text).
 * @param {string} topic
 */
export function cardTitle(topic) {
  const block = document.createElement('div');
  block.className = 'qeta-card-title';
  const heading = document.createElement('h3');
  heading.textContent = topic === null || topic === undefined ? '' : String(topic);
  block.appendChild(heading);
  return block;
}
