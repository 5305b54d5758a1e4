// Page handlers and published functions of the study pages: notes, essays and structurals, videos, dictionary, tips, FAQs, career, partners.
// The entry module binds PAGES by page name and publishes GLOBALS on the page.

/** @type {Record<string, (event: any, page: any) => unknown>} */
export const PAGES = {};

/** Functions and objects this area publishes as globals of the page. */
export const GLOBALS = {};
