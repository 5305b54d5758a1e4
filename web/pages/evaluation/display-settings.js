// The quiz's text size and reading speed: kept in local storage, changed by the four buttons of
// the size FAB of the evaluation page.
import { DISPLAY_KEYS, fontSizeAfter, readingSpeedAfter } from '../../lib/quiz-display.js';
import { _alert } from '../../ui/dialogs.js';

/** Sets the text size of every question and answer block on the page. */
function applySize(size) {
  for (const node of document.querySelectorAll('.question, .answers')) node.style.fontSize = `${size}%`;
}

/** Applies the stored text size after a rendering; nothing stored keeps the style sheet's size. */
export function initParamSizes() {
  const stored = localStorage.getItem(DISPLAY_KEYS.fontSize);
  if (stored === null) return;
  const size = Number(stored);
  if (Number.isFinite(size)) applySize(size);
}

function changeSize(delta) {
  const { size, limited } = fontSizeAfter(localStorage.getItem(DISPLAY_KEYS.fontSize), delta);
  if (limited) {
    _alert('You have reached the limit');
    return;
  }
  applySize(size);
  localStorage.setItem(DISPLAY_KEYS.fontSize, String(size));
}

function changeSpeed(delta) {
  const speed = readingSpeedAfter(localStorage.getItem(DISPLAY_KEYS.readingSpeed), delta);
  localStorage.setItem(DISPLAY_KEYS.readingSpeed, String(speed));
}

/**
 * Binds the size and speed buttons inside the page.
 * @param {Element} root the evaluation page
 */
export function bindParamButtons(root) {
  const actions = [
    ['.font-add', () => changeSize(5)],
    ['.font-minus', () => changeSize(-5)],
    ['.volume-add', () => changeSpeed(0.1)],
    ['.volume-minus', () => changeSpeed(-0.1)],
  ];
  for (const [selector, action] of actions) {
    const button = root.querySelector(`#qeta-param-size ${selector}`);
    if (button) {
      button.addEventListener('click', (event) => {
        event.preventDefault();
        action();
      });
    }
  }
}
