// The home page's pieces that other pages reuse: greeting, typing animation, notices sheet,
// adverts swiper and the labelling of the start page.
import { greetingKey, typingPause } from '../lib/greeting.js';
import { selectAdverts, ADVERT_BREAKPOINTS } from '../lib/adverts.js';
import { readRecord } from './store.js';
import { shell } from './shell.js';
import { _lang_switcher } from './lang.js';

/** @returns {string | undefined} the greeting for the computer's local hour */
export function greetings() {
  return _lang_switcher(greetingKey(new Date().getHours()));
}

/**
 * Retypes the node's plain text one character at a time (line breaks as `br`), with the class
 * `typing` on the node until shortly after the last character.
 * @param {Element} node
 * @returns {Promise<void>} resolves when the class is removed
 */
export function animateTextTyping(node) {
  const chars = Array.from(node.textContent || '');
  node.innerHTML = '';
  node.classList.add('typing');
  return new Promise((resolve) => {
    const finish = () => {
      node.classList.remove('typing');
      resolve();
    };
    if (chars.length === 0) {
      finish();
      return;
    }
    let index = 0;
    const typeNext = () => {
      const span = document.createElement('span');
      if (chars[index] === '\n') span.appendChild(document.createElement('br'));
      else span.textContent = chars[index];
      node.appendChild(span);
      index += 1;
      const last = index === chars.length;
      setTimeout(last ? finish : typeNext, typingPause(Math.random(), last));
    };
    typeNext();
  });
}

/**
 * Lists the class notices in the notices sheet and opens it (nothing without notices).
 * @param {any} content the learner record's `assets_temp`
 */
export function noticeSheet(content) {
  const notices = content && content.notices;
  if (!Array.isArray(notices) || notices.length === 0) return;
  const list = document.querySelector('.notice-sheet #list-elements') || document.getElementById('list-elements');
  for (const notice of notices) {
    const span = document.createElement('span');
    const link = document.createElement('a');
    link.className = 'link external text-color-black';
    if (notice && notice.link !== undefined && notice.link !== null) link.setAttribute('href', notice.link);
    link.innerHTML = notice && notice.text !== undefined && notice.text !== null ? notice.text : '';
    span.appendChild(link);
    list.appendChild(span);
  }
  const sheet = shell.app.sheet.create({ el: '.notice-sheet', backdrop: true });
  sheet.open();
  return sheet;
}

function advertSlide(advert) {
  const slide = document.createElement('div');
  const hasText = !!advert.text;
  slide.className = `swiper-slide ${hasText ? 'slide-text' : 'slide-img'}`;
  const link = document.createElement('a');
  link.className = 'link external';
  if (advert.link) link.setAttribute('href', advert.link);
  if (hasText) {
    const span = document.createElement('span');
    span.innerHTML = String(advert.text).slice(0, 100);
    link.appendChild(span);
  } else {
    const img = document.createElement('img');
    if (advert.img) img.setAttribute('src', advert.img);
    link.appendChild(img);
  }
  slide.appendChild(link);
  return slide;
}

/** Swiper settings of every adverts swiper. */
const SWIPER_PARAMS = Object.freeze({
  autoplay: { delay: 3000 },
  speed: 400,
  spaceBetween: 10,
  loop: true,
  slidesPerView: 1,
  breakpoints: ADVERT_BREAKPOINTS,
});

/** Adverts swipers made here and not yet destroyed. */
const liveSwipers = new Set();
let lifecycleBound = false;

function destroySwiper(swiper) {
  liveSwipers.delete(swiper);
  if (!swiper.destroyed) swiper.destroy(true, false);
}

/**
 * A swiper keeps its autoplay timer, its window resize listener and its slides alive until it
 * is destroyed: each one goes with the page that holds it (or, for a popup the framework has
 * moved out of its page, once that popup has left the document).
 */
function bindSwiperLifecycle() {
  if (lifecycleBound) return;
  lifecycleBound = true;
  shell.app.on('pageBeforeRemove', (page) => {
    const pageEl = page && page.el;
    for (const swiper of [...liveSwipers]) {
      const el = swiper.el;
      if (!el || !el.isConnected || (pageEl && pageEl.contains(el))) destroySwiper(swiper);
    }
  });
}

/**
 * Fills the adverts swiper from the learner's content: every advert, or only those of the named
 * subject. Without a learner, adverts or a known subject the swiper is left as it is.
 * @param {string | null} [subject]
 * @param {Promise<any>} [recordPromise] the learner record when the caller already reads it
 * @returns {Promise<any[] | undefined>} the swipers made
 */
export async function show_adverts(subject = null, recordPromise = undefined) {
  const record = await readRecord(recordPromise);
  if (!record) return undefined;
  const content = record.assets_temp || {};
  if (!Array.isArray(content.adverts)) return undefined;
  const adverts = selectAdverts(content.adverts, content.subjects, subject);
  if (!adverts) return undefined;
  bindSwiperLifecycle();
  for (const wrapper of document.querySelectorAll('.swiper-wrapper')) {
    wrapper.innerHTML = '';
    for (const advert of adverts) wrapper.appendChild(advertSlide(advert || {}));
  }
  // One swiper per container: an old one is replaced rather than stacked.
  const made = [];
  for (const container of document.querySelectorAll('.swiper-container')) {
    if (container.swiper) {
      liveSwipers.delete(container.swiper);
      container.swiper.destroy(true, false);
    }
    const swiper = shell.app.swiper.create(container, SWIPER_PARAMS);
    liveSwipers.add(swiper);
    made.push(swiper);
  }
  return made;
}

/** Study sections whose tiles hide when the class lacks them: [section, label, key, cut]. */
const SECTION_TILES = [
  ['essays', '.home-essay', 'home_essay', false],
  ['notes', '.home-notes', 'home_notes', false],
  ['mcqs', '.home-mcqs', 'home_mcqs', false],
  ['videos', '.home-video', 'home_video', false],
  ['structurals', '.home-structurals', 'home_structurals', true],
];

/** Labels written whatever the record: [selector, key, cut to 12 characters]. */
const HOME_LABELS = [
  ['.home-news', 'home_news', false],
  ['.home-teacher', 'teacher', true],
  ['.home-learning-tips', 'learning_tips', true],
  ['.home-careers', 'home_careers', false],
  ['.home-mcqs', 'home_mcqs', false],
  ['.home-notes', 'home_notes', false],
  ['.home-structurals', 'home_structurals', true],
  ['.home-dictionary', 'home_dictionary', false],
  ['.home-faqs', 'home_faqs', false],
  ['.home-partners', 'home_partners', false],
  ['.home-games', 'home_games', true],
  ['.home-settings', 'home_settings', false],
  ['.home-top-scores', 'home_top_scores', false],
  ['.home-statistics', 'home_statistics', false],
];

const SIGNUP_HINTS = [
  ['.input-number', 'reg_phone'],
  ['.input-system', 'reg_system'],
  ['.input-email', 'reg_email'],
  ['.input-gender', 'reg_gender'],
  ['.input-name', 'reg_name'],
];

function text(key, cut) {
  const value = _lang_switcher(key) ?? '';
  return cut ? value.slice(0, 12) : value;
}

function setHtml(selector, html) {
  for (const el of document.querySelectorAll(selector)) el.innerHTML = html;
}

function singleOption(selector, label) {
  for (const select of document.querySelectorAll(selector)) {
    const option = document.createElement('option');
    option.textContent = label;
    select.replaceChildren(option);
  }
}

/**
 * Labels the start page from a learner record (or none): tiles of empty or missing sections
 * hidden, the others labelled; then the popups' slogan, the sign-up hints and the tile labels.
 * @param {any} record
 */
export function labelHomePage(record) {
  const content = record && record.assets_temp;
  if (content) {
    for (const [section, selector, key, cut] of SECTION_TILES) {
      const value = content[section];
      // A section missing altogether counts as empty, like an empty array.
      const empty = value === undefined || value === null || value.length === 0;
      for (const label of document.querySelectorAll(selector)) {
        if (empty) {
          const tile = label.parentElement && label.parentElement.parentElement;
          if (tile) tile.style.display = 'none';
        } else {
          label.innerHTML = text(key, cut);
        }
      }
    }
  }
  setHtml('.slogan-text', text('slogan'));
  singleOption('.input-school', text('reg_school'));
  singleOption('.input-class', text('reg_class'));
  for (const [selector, key] of SIGNUP_HINTS) {
    for (const el of document.querySelectorAll(selector)) el.setAttribute('placeholder', text(key));
  }
  for (const [selector, key, cut] of HOME_LABELS) setHtml(selector, text(key, cut));
}

/**
 * Reads the learner record and labels the start page (see labelHomePage).
 * @param {Promise<any>} [recordPromise] the learner record when the caller already reads it
 */
export async function _translate_home_page(recordPromise = undefined) {
  labelHomePage(await readRecord(recordPromise));
}
