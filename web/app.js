// The application object, its routes and the main view.

/** The 27 routes: [name, path, template]. */
export const ROUTE_TABLE = Object.freeze([
  ['index', '/index/', './index.html'],
  ['logout', '/logout/', 'pages/logout.html'],
  ['partners', '/partners/', 'pages/partners.html'],
  ['partner', '/partner/:index/', 'pages/partner.html'],
  ['main-notes', '/main-notes/', 'pages/main-notes.html'],
  ['main-structurals', '/main-structurals/', 'pages/main-structurals.html'],
  ['main-essays', '/main-essays/', 'pages/main-essays.html'],
  ['videos', '/videos/', 'pages/videos.html'],
  ['main-evaluation', '/main-evaluation/', 'pages/main-evaluation.html'],
  ['top-scores', '/top-scores/', 'pages/top-scores.html'],
  ['evaluation', '/evaluation/:index/', 'pages/evaluation.html'],
  ['notes', '/notes/:index/', 'pages/notes.html'],
  ['essays', '/essays/:index/', 'pages/essays.html'],
  ['structurals', '/structurals/:index/', 'pages/structurals.html'],
  ['video', '/video/:index/', 'pages/video.html'],
  ['detailed-notes', '/detailed-notes/:subject/:index/', 'pages/detailed-notes.html'],
  ['statistics', '/statistics/', 'pages/statistics.html'],
  ['results', '/results/', 'pages/results.html'],
  ['settings', '/settings/', 'pages/settings.html'],
  ['career', '/career/', 'pages/career.html'],
  ['teachers', '/teachers/', 'pages/teachers-page.html'],
  ['subjects', '/subjects/', 'pages/subjects-page.html'],
  ['tutor-profile', '/tutor-profile/', 'pages/tutor-profile-page.html'],
  ['tips', '/tips/', 'pages/tips-page.html'],
  ['faqs', '/faqs/', 'pages/faqs.html'],
  ['dictionary', '/dictionary/', 'pages/dictionary.html'],
  ['qeta-games', '/qeta-games/', 'pages/qeta-games.html'],
]);

/** Framework7 routes built from the table. */
export const routes = ROUTE_TABLE.map(([name, path, url]) => ({ name, path, url }));

/**
 * Creates the application object and the main view.
 * @param {any} Framework7 the framework's constructor
 */
export function createApp(Framework7) {
  const app = new Framework7({
    root: '#app',
    name: 'qeta academy',
    id: 'app.davizov.qeta',
    panel: { leftBreakpoint: 500 },
    routes,
  });
  const mainView = app.views.create('.view-main');
  return { app, mainView };
}
