// The content database script (assets/js/db.js, which declares the global constant `students`),
// loaded by the page logic instead of by the start page, and only when something needs it: a
// full-scale content script costs seconds to deliver and evaluate and stays in the page's memory
// (a global constant cannot be let go), while a start whose store already holds the laid-out
// content never reads it.

/** Address of the content script, relative to the start page. */
export const CONTENT_SCRIPT = './assets/js/db.js';

/** @type {Promise<void> | undefined} */
let loading;

/**
 * The class profiles the content script declared, or undefined (not loaded, or no content).
 * @returns {Record<string, any> | undefined}
 */
export function contentProfiles() {
  // `students` is the content script's global constant, not a window property.
  // eslint-disable-next-line no-undef
  return typeof students !== 'undefined' ? students : undefined;
}

/**
 * Loads the content script once, as a classic script of the start page (so its constant is a
 * global one, as the start page's own scripts declare theirs). Settles when it has run or
 * failed to load; a missing or broken script leaves `students` undeclared, which every reader
 * takes as "no content".
 * @returns {Promise<void>}
 */
export function loadContentScript() {
  if (loading) return loading;
  if (contentProfiles() !== undefined) {
    loading = Promise.resolve();
    return loading;
  }
  loading = new Promise((resolve) => {
    const script = document.createElement('script');
    script.src = CONTENT_SCRIPT;
    script.async = false;
    script.addEventListener('load', () => resolve());
    script.addEventListener('error', () => {
      console.log(`content script ${CONTENT_SCRIPT} failed to load`);
      resolve();
    });
    document.body.appendChild(script);
  });
  return loading;
}
