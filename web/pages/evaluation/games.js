// The arithmetic teaser: one sum at a time in a prompt dialog, a point per right answer, the
// run ends at the first wrong answer or a cancel and is recorded in the learner's run list.
import {
  drawSum, expectedAnswer, isCorrectAnswer, levelForScore, needsRoundingHint, sumText,
  gameStoreKey, runRecord, appendRun,
} from '../../lib/arithmetic-game.js';
import { escapeHtml } from '../../lib/escape.js';
import { getItem, serialiseKey, setItem } from '../../ui/store.js';
import { shell } from '../../ui/shell.js';
import { _lang_switcher } from '../../ui/lang.js';
import { _show_loading_text, alertInfo } from '../../ui/dialogs.js';
import { readRecordForPage } from '../../ui/page-opening.js';

/** Store key of the active learner's run list; set when the page opens. */
let runListKey = null;

/** Appends the finished run's record to the learner's run list. */
function endRun(score) {
  const key = runListKey;
  if (!key) return Promise.resolve();
  const record = runRecord(score, Date.now());
  return serialiseKey(key, async () => {
    await setItem(key, appendRun(await getItem(key), record));
  });
}

/** Shows a wait dialog with the text for about two seconds (1 s, then a further 1 s). */
function feedback(text) {
  _show_loading_text(text, 1000);
}

function questionMarkup(level, sum) {
  const hint = needsRoundingHint(level) ? ' (Round to the nearest interger)' : '';
  return `<span class="color-red">Level <b>${level}</b>.${hint}</span>`
    + `<div class="maths-teaser-style">${escapeHtml(sumText(sum))}</div>`;
}

/**
 * Asks one question of the run.
 * @param {number} score points so far
 * @param {number} level 0 to 4
 */
export function game_init(score, level) {
  const sum = drawSum(level);
  const expected = expectedAnswer(sum);
  return shell.app.dialog.prompt(
    questionMarkup(level, sum),
    _lang_switcher('brain_teaser'),
    (answer) => {
      if (isCorrectAnswer(answer, expected)) {
        const next = score + 1;
        feedback(_lang_switcher('correct_answer', next));
        game_init(next, levelForScore(next));
      } else {
        feedback(_lang_switcher('wrong_answer'));
        endRun(score);
      }
    },
    () => {
      alertInfo(`${_lang_switcher('wrong_answer')} : ${score}`);
      endRun(score);
    },
  );
}

/** page:init of qeta-games-page. */
export async function qetaGamesPageInit(event, page) {
  const root = page.el;
  for (const el of root.querySelectorAll('.start-teaser')) el.innerHTML = _lang_switcher('start_brain_teaser');
  const record = await readRecordForPage(null, 1000);
  runListKey = record && record.user ? gameStoreKey(record.user, record._key) : null;
  root.querySelector('#start-maths').addEventListener('click', (event) => {
    event.preventDefault();
    game_init(0, 0);
  });
}
