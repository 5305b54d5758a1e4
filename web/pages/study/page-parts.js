// Pieces the study pages share: the page's own elements, the page opening (the first read of
// the learner record, shared with the evaluation pages), the subject list items and the timed
// close of the busy overlay.
import { subjectBadge } from '../../lib/study-sections.js';
import { _close } from '../../ui/dialogs.js';
import { listItem, textElement } from '../../ui/list-item.js';

export { readRecordForPage } from '../../ui/page-opening.js';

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
  const link = textElement('a', 'button panel-close', subject);
  link.setAttribute('href', href);
  return listItem({
    itemClass,
    contentClass: bodyClass,
    media: textElement('div', 'el-box elevation-10', subjectBadge(subject)),
    title: link,
    after: withAfter,
  });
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
