// What a key does in a running quiz: 1-4 or A-D pick the first to fourth choice as displayed in
// the focused question, the arrows move to the question before or after. Enter is left to the
// focused control itself (it presses "Mark Now" like a click).

/**
 * @param {string} key a KeyboardEvent's `key`
 * @returns {{pick: number} | {move: -1 | 1} | null}
 */
export function quizKeyAction(key) {
  if (typeof key !== 'string') return null;
  if (/^[1-4]$/.test(key)) return { pick: Number(key) - 1 };
  if (/^[a-d]$/i.test(key)) return { pick: key.toLowerCase().charCodeAt(0) - 97 };
  if (key === 'ArrowDown' || key === 'ArrowRight') return { move: 1 };
  if (key === 'ArrowUp' || key === 'ArrowLeft') return { move: -1 };
  return null;
}
