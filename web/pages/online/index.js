// Page handlers of the online pages: subjects catalogue and tutors (the sign-up form lives in a popup).
// The entry module binds PAGES by page name.
import { subjectsPageInit } from './subjects.js';
import { teachersPageInit } from './teachers.js';

/** @type {Record<string, (event: any, page: any) => unknown>} */
export const PAGES = {
  'subjects-page': subjectsPageInit,
  'teachers-page': teachersPageInit,
};

