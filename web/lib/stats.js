// Per-subject averages of the score list, as the home introduction and statistics need them.

/**
 * An attempt's mark: its percentage read as a number, 0 when that is not a number.
 * @param {any} attempt
 * @returns {number}
 */
export function attemptMark(attempt) {
  const mark = Number(attempt && attempt.report ? attempt.report.percentage : NaN);
  return Number.isNaN(mark) ? 0 : mark;
}

/**
 * Ascending comparison of one numeric field.
 * @param {any} a
 * @param {any} b
 * @param {string} [field]
 */
export function compareByField(a, b, field = 'mark') {
  return a[field] - b[field];
}

/**
 * Analysis of a score list: false without a list; otherwise the attempt count, the marks
 * (`reports`), attempts and sums per subject in order of first appearance (`recurrence`, `sum`),
 * the averages (`result`), the averages sorted ascending with equal marks kept in order
 * (`compared`), and the best (last) and weakest (first) of them.
 * @param {any} score
 */
export function statsAnalysis(score) {
  if (!Array.isArray(score)) return false;
  // A Map keeps first-appearance order even for subject names that look like numbers.
  const totals = new Map();
  const reports = score.map((attempt) => {
    const subj = attempt ? attempt.subject : undefined;
    const mark = attemptMark(attempt);
    const total = totals.get(subj) || { count: 0, sum: 0 };
    totals.set(subj, { count: total.count + 1, sum: total.sum + mark });
    return { subj, mark };
  });
  const recurrence = Object.fromEntries([...totals].map(([subj, t]) => [subj, t.count]));
  const sum = Object.fromEntries([...totals].map(([subj, t]) => [subj, t.sum]));
  const result = [...totals].map(([subj, t]) => ({ subj, mark: t.sum / t.count }));
  const compared = result.slice().sort((a, b) => compareByField(a, b));
  return {
    count: score.length,
    reports,
    recurrence,
    sum,
    result,
    compared,
    best: compared[compared.length - 1],
    worse: compared[0],
  };
}
