// Grades, verdicts, sounds and gauge settings from a marked quiz's percentage.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gradeFor, gradeBand, verdictSound } from '../../web/lib/grading.js';

test('grade, colour, verdict, sound and gauge label for marked quizzes', () => {
  const cases = [
    // correct, total, text, grade, colour, heading, sound
    [10, 10, '100.00', 'A', '#4caf50', 'feedback_excellent', 'verdict-good'],
    [9, 10, '90.00', 'A', '#4caf50', 'feedback_excellent', 'verdict-good'],
    [7, 10, '70.00', 'B', '#4caf50', 'feedback_great', 'verdict-good'],
    [2, 3, '66.67', 'C', '#2196f3', 'feedback_good', 'verdict-good'],
    [5, 10, '50.00', 'C', '#2196f3', 'feedback_good', 'verdict-bad'],
    [3, 10, '30.00', 'D', '#f44336', 'feedback_not_good_enough', 'verdict-bad'],
    [2, 10, '20.00', 'F', '#f44336', 'feedback_not_good', 'verdict-bad'],
    [0, 10, '0.00', 'F', '#f44336', 'feedback_not_good', 'verdict-bad'],
    [0, 0, 'NaN', 'F', '#f44336', 'feedback_not_good', 'verdict-bad'],
  ];
  for (const [correct, total, text, grade, colour, heading, sound] of cases) {
    const result = gradeFor(correct, total);
    const label = `${correct}/${total}`;
    assert.equal(result.text, text, label);
    assert.equal(result.band.grade, grade, label);
    assert.equal(result.band.colour, colour, label);
    assert.equal(result.band.heading, heading, label);
    assert.equal(result.sound, sound, label);
    assert.equal(result.gauge.labelText, `${text} %`, label);
    assert.equal(result.gauge.valueText, grade, label);
    assert.equal(result.gauge.borderColor, colour, label);
  }
});

test('bands are tested on the unrounded percentage', () => {
  // 89.996 would print as 90.00 but is still a B; 29.999 is still an F.
  const cases = [
    [89.996, 'B'],
    [90, 'A'],
    [69.999, 'C'],
    [49.99, 'D'],
    [29.999, 'F'],
  ];
  for (const [percentage, grade] of cases) assert.equal(gradeBand(percentage).grade, grade, String(percentage));
});

test('the good sound needs more than 50 after rounding to two decimals', () => {
  const cases = [
    [50, 'verdict-bad'],
    [50.004, 'verdict-bad'],
    [50.01, 'verdict-good'],
    [49.999, 'verdict-bad'],
    [NaN, 'verdict-bad'],
  ];
  for (const [percentage, sound] of cases) assert.equal(verdictSound(percentage), sound, String(percentage));
});

test('verdict heading class follows the band', () => {
  const cases = [
    [95, 'text-color-green'],
    [75, 'text-color-green'],
    [55, ''],
    [35, 'text-color-red'],
    [5, 'text-color-red'],
  ];
  for (const [percentage, cls] of cases) assert.equal(gradeBand(percentage).headingClass, cls, String(percentage));
});

test('gauge parameters: value is a fraction; an empty quiz draws an empty ring', () => {
  const full = gradeFor(2, 3).gauge;
  assert.deepEqual(
    { ...full, value: Math.round(full.value * 1e4) / 1e4 },
    {
      type: 'circle',
      size: 250,
      value: 0.6667,
      valueFontSize: 41,
      valueText: 'C',
      valueTextColor: '#2196f3',
      labelText: '66.67 %',
      borderWidth: 20,
      borderColor: '#2196f3',
    },
  );
  assert.equal(gradeFor(0, 0).gauge.value, 0);
  assert.equal(gradeFor(0, 0).gauge.labelText, 'NaN %');
});
