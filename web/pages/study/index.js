// Page handlers and published functions of the study pages: notes, essays and structurals, videos, dictionary, tips, FAQs, career, partners.
// The entry module binds PAGES by page name and publishes GLOBALS on the page.
import { read, read_stop } from './speech.js';
import { mainNotesPageInit, notesPageInit, detailedNotesPageInit } from './notes.js';
import { mainEssaysPageInit, essaysPageInit, mainStructuralsPageInit, structuralsPageInit } from './written-practice.js';
import { videosPageInit, videoPageInit } from './videos.js';
import { dictionaryPageInit, tipsPageInit, faqsPageInit } from './reference.js';
import { careerPageInit } from './career.js';
import { format_partner, partnersPageInit, partnerPageInit } from './partners.js';

/** @type {Record<string, (event: any, page: any) => unknown>} */
export const PAGES = {
  'main-notes-page': mainNotesPageInit,
  'notes-page': notesPageInit,
  'detailed-notes-page': detailedNotesPageInit,
  'main-essays-page': mainEssaysPageInit,
  'essays-page': essaysPageInit,
  'main-structurals-page': mainStructuralsPageInit,
  'structurals-page': structuralsPageInit,
  'videos-page': videosPageInit,
  'video-page': videoPageInit,
  'dictionary-page': dictionaryPageInit,
  'tips-page': tipsPageInit,
  'faqs-page': faqsPageInit,
  'career-page': careerPageInit,
  'partners-page': partnersPageInit,
  'partner-page': partnerPageInit,
};

/** Functions and objects this area publishes as globals of the page. */
export const GLOBALS = { read, read_stop, format_partner };
