// Page handlers and published functions of the online pages: subjects catalogue, tutors, sign-up form.
// The entry module binds PAGES by page name and publishes GLOBALS on the page.
import { subjectsPageInit, display_user_subjects, getSubjectsOnline, load_online_subjects_dom, updateUserSubjects } from './subjects.js';
import { teachersPageInit, subscribeToTutor } from './teachers.js';
import { validateEmail, _unumber, submitSignup, _user_credentials_success, armSignupForm } from './signup.js';
import { sync_scores, sync_mock_scores } from './score-backup.js';

/** @type {Record<string, (event: any, page: any) => unknown>} */
export const PAGES = {
  'subjects-page': subjectsPageInit,
  'teachers-page': teachersPageInit,
};

/** Functions and objects this area publishes as globals of the page. */
export const GLOBALS = {
  display_user_subjects,
  getSubjectsOnline,
  load_online_subjects_dom,
  updateUserSubjects,
  subscribeToTutor,
  validateEmail,
  _unumber,
  submitSignup,
  armSignupForm,
  _user_credentials_success,
  sync_scores,
  sync_mock_scores,
};
