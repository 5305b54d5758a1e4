// Settings fixed at build time: the quiz and mock modes, the server and the contact addresses.

/** Mock category names and the desktop-mode flag ("test": learners come from the content). */
export const qeta = Object.freeze({
  country_mock: 'country-mock',
  school_mock: 'school-mock',
  teacher_mock: 'teacher-mock',
  mock_mode: 'mock-category',
  status_: 'test',
});

/* global __QETA_BASE_URL__ */
/** Base address of the learning server; empty in the shipped build (no server). */
export const base_url = typeof __QETA_BASE_URL__ === 'string' ? __QETA_BASE_URL__ : '';

/* global __QETA_CONTENT_FP__ */
/** Fingerprint of the content database the bundle was staged with ('' when unknown). */
export const CONTENT_FINGERPRINT = typeof __QETA_CONTENT_FP__ === 'string' ? __QETA_CONTENT_FP__ : '';

/** The program's contact mailbox (deployment setting). */
export const CONTACT_EMAIL = 'contact@qeta-zudadir.example';

/** Where learners' reports of faulty questions go (deployment setting). */
export const REPORT_MAILBOX = 'reports@qeta-zudadir.example';

/** WhatsApp click-to-chat address; the program appends `send` and its query. */
export const WHATSAPP_URL = 'https://api.whatsapp.com/';

/** Embed pages of the video service; a deployment setting so a mirror or privacy host can replace it. */
export const VIDEO_EMBED_BASE = 'https://www.youtube.com/embed/';
