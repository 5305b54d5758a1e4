// Page handlers of the study pages: notes, essays and structurals, videos, dictionary, tips, FAQs, career, partners.
// The entry module binds PAGES by page name.
import { mainNotesPageInit, notesPageInit, detailedNotesPageInit } from './notes.js';
import { mainEssaysPageInit, essaysPageInit, mainStructuralsPageInit, structuralsPageInit } from './written-practice.js';
import { videosPageInit, videoPageInit } from './videos.js';
import { dictionaryPageInit, tipsPageInit, faqsPageInit } from './reference.js';
import { careerPageInit } from './career.js';
import { partnersPageInit, partnerPageInit } from './partners.js';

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

