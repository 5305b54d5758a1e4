// Entry of the page logic: creates the application and the main view, publishes the globals of
// the one table in globals.js, runs the start-up once and binds the page handlers.
import { learningServerBase } from './ui/server-setting.js';
import { createApp } from './app.js';
import { shell } from './ui/shell.js';
import { bindPullToRefresh } from './ui/connectivity.js';
import { init } from './startup.js';
import { installAccessibility } from './ui/a11y.js';
import { PAGE_HANDLERS, registerPageHandlers } from './pages/index.js';
import { partGlobals, TEST_SEAMS, libraryStatus } from './globals.js';

// Read by the host's tests: every script before this one has run.
globalThis.qetaLibrariesLoaded = Object.entries(libraryStatus()).every(([name, present]) => name === 'db' || present);

const { app, mainView } = createApp(globalThis.Framework7);
const $$ = globalThis.Dom7;
Object.assign(shell, { app, mainView, $$ });

Object.assign(globalThis, partGlobals({ app, mainView, $$ }), TEST_SEAMS);
// The address in use, read afresh: the settings page can change it while the program runs.
Object.defineProperty(globalThis, 'base_url', { get: learningServerBase, enumerable: true, configurable: true });

bindPullToRefresh();
installAccessibility();
/** Settles when the start-up sequence has run to its end (or stopped early). */
globalThis.qetaStartup = init();
registerPageHandlers($$, PAGE_HANDLERS);
