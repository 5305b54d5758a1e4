// Career guidance: a wheel picker of profession names and the chosen profession's details.
import { professionMarkup } from '../../lib/career-display.js';
import { _check_assets } from '../../ui/dialogs.js';
import { _lang_switcher } from '../../ui/lang.js';
import { shell } from '../../ui/shell.js';
import { pageElement, readRecordForPage, closeLoaderAfter } from './page-parts.js';

/** The detail labels in the interface's language. */
function professionLabels() {
  return {
    name: _lang_switcher('profession_name'),
    subjects: _lang_switcher('profession_subjects'),
    description: _lang_switcher('profession_description'),
    institutions: _lang_switcher('profession_institutions'),
    programmes: _lang_switcher('profession_other_programmes'),
  };
}

/**
 * Shows the profession named `name` below the picker; an unknown name (the input's first text)
 * leaves the details as they are.
 * @param {Element} target
 * @param {any[]} professions
 * @param {string} name
 */
function showProfession(target, professions, name) {
  const profession = professions.find((p) => p && p.name === name);
  if (profession) target.innerHTML = professionMarkup(profession, professionLabels());
}

/** The career page. */
export async function careerPageInit(event, page) {
  const el = pageElement(event, page);
  el.querySelector('.module-name').innerHTML = _lang_switcher('career_orientation');
  const input = /** @type {HTMLInputElement} */ (el.querySelector('#career'));
  input.value = _lang_switcher('career_options');
  const record = await readRecordForPage();
  if (!_check_assets(record ? record.assets_perm : undefined)) return;
  const professions = Array.isArray(record.assets_perm.professions) ? record.assets_perm.professions : [];
  const details = el.querySelector('#profession-description');
  input.addEventListener('change', () => showProfession(details, professions, input.value));
  // The framework's picker cannot lay out a column without values: with nothing to choose, the
  // input simply stays as it is.
  if (professions.length === 0) {
    closeLoaderAfter(1000);
    return;
  }
  const picker = shell.app.picker.create({
    inputEl: input,
    rotateEffect: true,
    cols: [{ textAlign: 'center', values: professions.map((p) => (p && p.name !== undefined ? String(p.name) : '')) }],
    on: {
      change(_picker, values) {
        if (!values || values[0] === undefined || values[0] === input.value) return;
        input.value = values[0];
        input.dispatchEvent(new Event('change'));
      },
    },
  });
  el.addEventListener('page:beforeremove', () => picker.destroy(), { once: true });
  closeLoaderAfter(1000);
}
