// Dates as the results pages and the game's run records show them: local time, no zero padding
// (the stored run records and the marksheets have always been written that way).

/**
 * A moment as a Date: ms since 1970 (also as a numeric text, as restored records carry it), a
 * date text or a Date. Invalid Date for anything unreadable.
 * @param {unknown} value
 * @returns {Date}
 */
function toDate(value) {
  if (value instanceof Date) return value;
  if (typeof value === 'string' && /^\s*-?\d+\s*$/.test(value)) return new Date(Number(value));
  if (typeof value === 'number' || typeof value === 'string') return new Date(value);
  return new Date(NaN);
}

/**
 * The marksheet's date: day/month/year | hours:minutes ("3/3/2024 | 9:5"); empty for a record
 * without a readable date.
 * @param {number | string | Date} date usually ms since 1970
 * @returns {string}
 */
export function qetaDateFormat(date) {
  const d = toDate(date);
  if (Number.isNaN(d.getTime())) return '';
  return `${d.getDate()}/${d.getMonth() + 1}/${d.getFullYear()} | ${d.getHours()}:${d.getMinutes()}`;
}

/**
 * The arithmetic game's run time: hours:minutes:seconds month/day/year ("9:5:7 12/14/2024").
 * @param {number | Date} date usually ms since 1970
 * @returns {string}
 */
export function gameRunTime(date) {
  const d = toDate(date);
  if (Number.isNaN(d.getTime())) return '';
  return `${d.getHours()}:${d.getMinutes()}:${d.getSeconds()} ${d.getMonth() + 1}/${d.getDate()}/${d.getFullYear()}`;
}
