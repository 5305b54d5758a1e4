// The framework objects every module shares: the application, the main view and Dom7.
// Filled once by the entry module when the page logic loads.

/** @type {{ app: any, mainView: any, $$: any }} */
export const shell = { app: null, mainView: null, $$: null };
