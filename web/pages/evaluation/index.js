// Page handlers and published functions of the evaluation pages: subject list, evaluation and quiz, results, statistics, top scores, the arithmetic game.
// The entry module binds PAGES by page name and publishes GLOBALS on the page.

/** @type {Record<string, (event: any, page: any) => unknown>} */
export const PAGES = {};

/** Functions and objects this area publishes as globals of the page. */
export const GLOBALS = {};
