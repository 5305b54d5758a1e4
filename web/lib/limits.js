// Reading the time limits that the dialog and overlay helpers accept.

/**
 * Milliseconds after which an overlay or dialog is hidden, or null to leave it up. Empty values
 * (undefined, null, "", 0, false) mean no limit; a numeric text such as "1000" counts as its
 * number; anything else that is not a number fires at once, as a browser timer would.
 * @param {unknown} time
 * @returns {number | null}
 */
export function limitMs(time) {
  if (!time) return null;
  const ms = Number(time);
  return Number.isFinite(ms) ? ms : 0;
}
