// Keyboard and screen-reader reach for the whole interface: the document's language, and a name
// for every control that shows only a picture or an icon-font glyph (whose text is the glyph's
// name, such as "zoom_in", which a screen reader would read out).
import { languageOf } from '../lib/lang.js';
import { _lang_switcher } from './lang.js';

/** [selector a control matches, string key of its name], first match wins. */
const NAMED_CONTROLS = [
  ['.back', 'a11y_back'],
  ['.popup-close, .sheet-close, .qeta-close', 'a11y_close'],
  ['.qeta-contact-fab > a', 'a11y_contacts'],
  ['.qeta-param-size > a', 'a11y_text_settings'],
  ['.font-add', 'a11y_font_add'],
  ['.font-minus', 'a11y_font_minus'],
  ['.volume-add', 'a11y_volume_add'],
  ['.volume-minus', 'a11y_volume_minus'],
  ['.mcq-speak', 'read_aloud'],
  ['.data-signature', 'a11y_view'],
];

/** Fields and scrolling regions without a visible label: [selector, string key of their name]. */
const NAMED_FIELDS = [
  ['#career', 'career_orientation'],
  ['#mcq-shuffle', 'shuffle_mcqs'],
  ['.qeta-marksheet', 'marksheet'],
];

/** Icon-font glyph names by the name a control showing only that glyph gets. */
const GLYPH_NAMES = { close: 'a11y_close', arrow_left: 'a11y_back', chevron_left: 'a11y_back', reload: 'a11y_view' };

const CONTROLS = 'a[href], button, [role="button"], [tabindex]:not([tabindex="-1"])';

/** The text a control shows, leaving out icon-font glyphs; picture descriptions count. */
function shownText(el) {
  let text = '';
  const walk = (node) => {
    for (const child of node.childNodes) {
      if (child.nodeType === 3) text += child.textContent;
      else if (child.nodeType === 1) {
        const tag = /** @type {Element} */ (child);
        if (tag.matches('i.f7-icons, i.material-icons, i.icon')) continue;
        if (tag.tagName === 'IMG') text += tag.getAttribute('alt') || '';
        else walk(tag);
      }
    }
  };
  walk(el);
  return text.trim();
}

/** The text of a string that may hold markup. */
function plain(html) {
  const holder = document.createElement('div');
  holder.innerHTML = html || '';
  return holder.textContent.trim();
}

function nameKey(el) {
  for (const [selector, key] of NAMED_CONTROLS) if (el.matches(selector)) return key;
  const glyph = el.querySelector('i.f7-icons, i.material-icons');
  if (glyph) return GLYPH_NAMES[glyph.textContent.trim()] || null;
  return null;
}

/**
 * Names the unnamed picture and glyph controls in and under root.
 * @param {ParentNode} root
 */
export function labelControls(root) {
  const found = root instanceof Element && root.matches(CONTROLS) ? [root] : [];
  found.push(...root.querySelectorAll(CONTROLS));
  for (const [selector, key] of NAMED_FIELDS) {
    const fields = root instanceof Element && root.matches(selector) ? [root] : [];
    fields.push(...root.querySelectorAll(selector));
    for (const field of fields) {
      if (!field.hasAttribute('aria-label')) field.setAttribute('aria-label', plain(_lang_switcher(key)));
    }
  }
  const frames = root instanceof Element && root.matches('iframe') ? [root] : [];
  frames.push(...root.querySelectorAll('iframe'));
  for (const frame of frames) if (!frame.getAttribute('title')) frame.setAttribute('title', plain(_lang_switcher('a11y_video')));
  for (const el of found) {
    if (el.hasAttribute('aria-label') || el.hasAttribute('aria-labelledby') || shownText(el)) continue;
    const key = nameKey(el);
    const glyph = el.querySelector('i.f7-icons, i.material-icons');
    const name = key ? plain(_lang_switcher(key)) : glyph ? glyph.textContent.trim().replace(/_/g, ' ') : '';
    if (name) el.setAttribute('aria-label', name);
  }
}

/**
 * Sets the document's language and names controls now and whenever the interface adds some
 * (pages, popups, dialogs, quiz questions).
 */
export function installAccessibility() {
  document.documentElement.lang = languageOf(navigator.language);
  labelControls(document);
  const observer = new MutationObserver((records) => {
    const added = [];
    for (const record of records) {
      for (const node of record.addedNodes) if (node.nodeType === 1) added.push(/** @type {Element} */ (node));
    }
    if (added.length <= 20) {
      added.forEach(labelControls);
      return;
    }
    // Many rows at once (a stretch of a long list): one pass over each element they went into
    // is cheaper than one per row, and than one over the whole document.
    const parents = new Set();
    for (const record of records) {
      if (record.addedNodes.length && record.target.nodeType === 1 && record.target.isConnected) parents.add(record.target);
    }
    parents.forEach((parent) => labelControls(/** @type {Element} */ (parent)));
  });
  observer.observe(document.body, { childList: true, subtree: true });
}
