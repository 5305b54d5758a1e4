// Page handlers by page name, in one table. A page's module adds its handler here; the entry
// module binds each to the framework's page:init event of that page name.
import { homePageInit } from './home.js';
import { settingsPageInit } from './settings.js';

/** @type {Record<string, (event: any, page: any) => unknown>} */
export const PAGE_HANDLERS = {
  'index-page': homePageInit,
  'settings-page': settingsPageInit,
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
