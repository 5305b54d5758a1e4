// The top-scores page: the students of the roster, every class, in the order added.
import { topScoreItems } from '../../lib/student-roster.js';
import { getItem } from '../../ui/store.js';
import { _lang_switcher } from '../../ui/lang.js';
import { _show_loader } from '../../ui/dialogs.js';
import { show_adverts } from '../../ui/home.js';
import { listItem } from '../../ui/list-item.js';

function item({ title, footer }) {
  return listItem({ title, footer });
}

/** page:init of top-scores-page. */
export async function topScoresPageInit(event, page) {
  const root = page.el;
  for (const el of root.querySelectorAll('.module-name')) el.innerHTML = _lang_switcher('top_scores');
  _show_loader(1000);
  show_adverts();
  const roster = await getItem('psuedo_users');
  const list = root.querySelector('.top-scores ul');
  if (list) list.replaceChildren(...topScoreItems(roster).map(item));
}
