// Page handlers and published functions of the online pages: subjects catalogue, tutors, sign-up form.
// The entry module binds PAGES by page name and publishes GLOBALS on the page.

/** @type {Record<string, (event: any, page: any) => unknown>} */
export const PAGES = {};

/** Functions and objects this area publishes as globals of the page. */
export const GLOBALS = {};
