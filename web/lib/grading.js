// Grading of a marked quiz: percentage, grade band, verdict sound and the results gauge.

/**
 * Grade bands, tested on the unrounded percentage from the top. `heading` and `message` are
 * interface string keys; `headingClass` colours the verdict heading.
 * @type {ReadonlyArray<Readonly<{min: number, grade: string, colour: string, heading: string,
 *   message: string, headingClass: string}>>}
 */
export const GRADE_BANDS = Object.freeze(
  [
    { min: 90, grade: 'A', colour: '#4caf50', heading: 'feedback_excellent', message: 'feedback_excellent_msg', headingClass: 'text-color-green' },
    { min: 70, grade: 'B', colour: '#4caf50', heading: 'feedback_great', message: 'feedback_great_msg', headingClass: 'text-color-green' },
    { min: 50, grade: 'C', colour: '#2196f3', heading: 'feedback_good', message: 'feedback_good_msg', headingClass: '' },
    { min: 30, grade: 'D', colour: '#f44336', heading: 'feedback_not_good_enough', message: 'feedback_not_good_msg', headingClass: 'text-color-red' },
    { min: -Infinity, grade: 'F', colour: '#f44336', heading: 'feedback_not_good', message: 'feedback_not_good_msg', headingClass: 'text-color-red' },
  ].map(Object.freeze),
);

/**
 * Unrounded percentage of correct answers; NaN for a quiz without questions.
 * @param {number} correct
 * @param {number} total
 * @returns {number}
 */
export function quizPercentage(correct, total) {
  return (correct / total) * 100;
}

/**
 * The percentage as stored and shown: two decimals ("66.67"), or "NaN" for a quiz without
 * questions (stored records and the server already carry that text).
 * @param {number} percentage
 * @returns {string}
 */
export function percentageText(percentage) {
  return percentage.toFixed(2);
}

/**
 * The band of a percentage; NaN falls to the last band (F).
 * @param {number} percentage
 */
export function gradeBand(percentage) {
  return GRADE_BANDS.find((band) => percentage >= band.min) || GRADE_BANDS[GRADE_BANDS.length - 1];
}

/**
 * Which audio element answers the grade. Only a rounded percentage above 50 earns the good
 * sound, so exactly 50 % (grade C) still plays the bad one; learners have heard it that way.
 * @param {number} percentage
 * @returns {'verdict-good' | 'verdict-bad'}
 */
export function verdictSound(percentage) {
  return Number(percentage.toFixed(2)) / 10 > 5 ? 'verdict-good' : 'verdict-bad';
}

/**
 * Framework7 gauge parameters for the results popup.
 * @param {number} percentage
 * @param {{grade: string, colour: string}} band
 */
export function gaugeParams(percentage, band) {
  return {
    type: 'circle',
    size: 250,
    // The gauge cannot draw NaN; an empty quiz shows an empty ring with its "NaN %" label.
    value: Number.isFinite(percentage) ? percentage / 100 : 0,
    valueFontSize: 41,
    valueText: band.grade,
    valueTextColor: band.colour,
    labelText: `${percentageText(percentage)} %`,
    borderWidth: 20,
    borderColor: band.colour,
  };
}

/**
 * Everything the results popup shows for a count of correct answers.
 * @param {number} correct
 * @param {number} total number of questions in the quiz
 * @returns {{percentage: number, text: string, band: (typeof GRADE_BANDS)[number],
 *   sound: 'verdict-good' | 'verdict-bad', gauge: ReturnType<typeof gaugeParams>}}
 */
export function gradeFor(correct, total) {
  const percentage = quizPercentage(correct, total);
  const band = gradeBand(percentage);
  return {
    percentage,
    text: percentageText(percentage),
    band,
    sound: verdictSound(percentage),
    gauge: gaugeParams(percentage, band),
  };
}
