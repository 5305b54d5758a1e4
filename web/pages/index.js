// Page handlers by page name, in one table. A page's module adds its handler here; the entry
// module binds each to the framework's page:init event of that page name.
import { homePageInit } from './home.js';
import { settingsPageInit } from './settings.js';
import { PAGES as EVALUATION_PAGES } from './evaluation/index.js';
import { PAGES as STUDY_PAGES } from './study/index.js';
import { PAGES as ONLINE_PAGES } from './online/index.js';

/** @type {Record<string, (event: any, page: any) => unknown>} */
export const PAGE_HANDLERS = {
  'index-page': homePageInit,
  'settings-page': settingsPageInit,
  ...EVALUATION_PAGES,
  ...STUDY_PAGES,
  ...ONLINE_PAGES,
};

/**
 * Binds every handler of the table to page:init of its page name.
 * @param {any} $$ Dom7
 * @param {Record<string, Function>} [handlers]
 */
export function registerPageHandlers($$, handlers = PAGE_HANDLERS) {
  for (const [name, handler] of Object.entries(handlers)) {
    $$(document).on('page:init', `.page[data-name="${name}"]`, handler);
  }
}
