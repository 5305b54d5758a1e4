// The notes reader: subjects with notes, a subject's notes as cards, one note in full with its
// read-aloud control.
import { sectionSubjects, subjectRecords, readMoreLabel } from '../../lib/study-sections.js';
import { pictureSource } from '../../lib/picture-source.js';
import { asSentences } from '../../lib/spoken-text.js';
import { _show_loader, _alert } from '../../ui/dialogs.js';
import { _lang_switcher } from '../../ui/lang.js';
import { _no_content } from '../../ui/content.js';
import { read, read_stop } from './speech.js';
import { pageElement, readRecordForPage, routeParams, closeLoaderAfter, subjectListItem, notePicture, cardTitle } from './page-parts.js';

/** The picture of a note: its resolved picture, or null for the subject banner when it names none. */
function noteSource(note, imgs) {
  return note.img ? pictureSource(imgs, note.img) : null;
}

/** The subjects that have notes. */
export async function mainNotesPageInit(event, page) {
  const el = pageElement(event, page);
  el.querySelector('.module-name').innerHTML = _lang_switcher('notes');
  const record = await readRecordForPage();
  if (!_no_content(record ? record.assets_temp : undefined)) return;
  const notes = record.assets_temp.notes;
  if (notes === undefined || notes === null) {
    _alert(_lang_switcher('no_content_msg'));
    closeLoaderAfter(500);
    return;
  }
  const list = el.querySelector('#notes-subject-list ul');
  for (const subject of sectionSubjects(notes)) {
    list.appendChild(subjectListItem(subject, `/notes/${subject}/`, { itemClass: 'elevation-5' }));
  }
  closeLoaderAfter(500);
}

/** One card per note of the subject, in stored order, whatever its language. */
export async function notesPageInit(event, page) {
  const el = pageElement(event, page);
  const subject = String(routeParams(event, page).index ?? '');
  const record = await readRecordForPage();
  if (!_no_content(record ? record.assets_temp : undefined)) return;
  el.querySelector('.subject-title').textContent = subject;
  const area = el.querySelector('#topic-list');
  // Pictures come from the record already read: reading the whole record again per card would
  // cost a store read of several megabytes each.
  for (const note of subjectRecords(record.assets_temp.notes, subject)) {
    if (!note) continue;
    const card = document.createElement('div');
    card.className = 'card qeta-note-card';
    const content = document.createElement('div');
    content.className = 'card-content card-content-padding';
    content.append(cardTitle(note.topic), notePicture(noteSource(note, record.imgs), subject));
    const footer = document.createElement('div');
    footer.className = 'card-footer';
    const more = document.createElement('a');
    more.setAttribute('href', `/detailed-notes/${subject}/${note.id}/`);
    more.textContent = readMoreLabel(note.lang);
    footer.appendChild(more);
    card.append(content, footer);
    area.appendChild(card);
  }
  closeLoaderAfter(1000);
}

/** Elements that start a new piece of speech: paragraphs, headings, list items, cells. */
const BLOCK_TAGS = new Set([
  'ADDRESS', 'ARTICLE', 'ASIDE', 'BLOCKQUOTE', 'BR', 'CAPTION', 'DD', 'DIV', 'DL', 'DT', 'FIGCAPTION',
  'FIGURE', 'FOOTER', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'HEADER', 'HR', 'LI', 'MAIN', 'OL', 'P',
  'PRE', 'SECTION', 'TABLE', 'TD', 'TH', 'TR', 'UL',
]);
const SILENT_TAGS = new Set(['SCRIPT', 'STYLE', 'TEMPLATE']);

/**
 * The plain text of a piece of markup as separate pieces, one per block element, so that a
 * heading and the paragraph after it are not read as one run-on sentence.
 * @param {Node} root
 * @returns {string[]}
 */
function blockTexts(root) {
  const pieces = [];
  let current = '';
  const flush = () => {
    if (current.trim()) pieces.push(current);
    current = '';
  };
  const walk = (node) => {
    for (const child of node.childNodes) {
      if (child.nodeType === Node.TEXT_NODE) {
        current += child.nodeValue;
      } else if (child.nodeType === Node.ELEMENT_NODE && !SILENT_TAGS.has(child.tagName)) {
        const block = BLOCK_TAGS.has(child.tagName);
        if (block) flush();
        walk(child);
        if (block) flush();
      }
    }
  };
  walk(root);
  flush();
  return pieces;
}

/**
 * The text read aloud for a note card: its topic, its subject banner (when it has no picture)
 * and its body, as separate sentences; the control's icon label is not read.
 * @param {Element} content
 */
export function readableText(content) {
  const title = content.querySelector('.qeta-card-title');
  const banner = content.querySelector('.notes-non-img');
  const body = content.querySelector('.qeta-note-text');
  return asSentences([
    title ? title.textContent : '',
    banner ? banner.textContent : '',
    ...(body ? blockTexts(body) : []),
  ]);
}

/** A full note card: read-aloud control, title, picture or banner, rule, the note's markup. */
function fullNoteCard(note, subject, imgs) {
  const card = document.createElement('div');
  card.className = 'card qeta-note-card';
  const content = document.createElement('div');
  content.className = 'card-content card-content-padding';
  content.setAttribute('data-lang', note.lang === null || note.lang === undefined ? '' : String(note.lang));
  const control = document.createElement('i');
  control.className = 'icon f7-icons color-pink read-me';
  control.textContent = 'volume_low_fill';
  const text = document.createElement('div');
  text.className = 'qeta-note-text';
  // Shipped note markup, inserted as one fragment.
  text.innerHTML = note.text === null || note.text === undefined ? '' : String(note.text);
  content.append(control, cardTitle(note.topic), notePicture(noteSource(note, imgs), subject), document.createElement('hr'), text);
  const footer = document.createElement('div');
  footer.className = 'card-footer qeta-center';
  const quiz = document.createElement('a');
  quiz.className = 'button button-fill stop-reading';
  quiz.setAttribute('href', `/evaluation/${subject}/`);
  quiz.textContent = 'Take The Quiz Now';
  footer.appendChild(quiz);
  card.append(content, footer);
  return card;
}

/** Stops reading when the note page goes away (the back link). */
function stopReadingOnLeave(el) {
  el.addEventListener('page:beforeremove', () => {
    read_stop();
    read('');
    _show_loader(500);
  }, { once: true });
}

/** Every note of the subject with the route's id, in full, each with its own read-aloud control. */
export async function detailedNotesPageInit(event, page) {
  const el = pageElement(event, page);
  const params = routeParams(event, page);
  const subject = String(params.subject ?? '');
  const id = String(params.index ?? '');
  stopReadingOnLeave(el);
  const record = await readRecordForPage(subject);
  if (!_no_content(record ? record.assets_temp : undefined)) return;
  const container = el.querySelector('#notes-in-detail');
  container.innerHTML = '';
  for (const note of subjectRecords(record.assets_temp.notes, subject)) {
    if (!note || String(note.id) !== id) continue;
    el.querySelector('.topic-title').textContent = note.topic === null || note.topic === undefined ? '' : String(note.topic);
    container.appendChild(fullNoteCard(note, subject, record.imgs));
  }
  for (const link of el.querySelectorAll('.stop-reading')) link.addEventListener('click', () => read_stop());
  for (const control of el.querySelectorAll('.read-me')) {
    control.addEventListener('click', () => {
      const content = control.closest('.card-content');
      read(readableText(content), content.getAttribute('data-lang') || undefined);
    });
  }
  // Sized here, on this page's pictures only, so pictures of other pages keep their sizes.
  for (const img of container.querySelectorAll('img')) {
    img.style.width = '88vw';
    img.style.maxWidth = '400px';
    img.style.height = 'auto';
  }
  closeLoaderAfter(1000);
}
