// Time-of-day greeting and the pacing of the home typing animation.

/**
 * The string key of the greeting for a local hour: before 12 morning, before 18 afternoon,
 * otherwise evening.
 * @param {number} hour 0..23
 * @returns {'morning_greet' | 'afternoon_greet' | 'evening_greet'}
 */
export function greetingKey(hour) {
  if (hour < 12) return 'morning_greet';
  if (hour < 18) return 'afternoon_greet';
  return 'evening_greet';
}

/**
 * Pause after a typed character, in milliseconds: 20 + r x 100 between characters and
 * 20 + r x 150 after the last one.
 * @param {number} r random number in [0, 1)
 * @param {boolean} last whether the character just typed was the last
 * @returns {number}
 */
export function typingPause(r, last) {
  return 20 + r * (last ? 150 : 100);
}
