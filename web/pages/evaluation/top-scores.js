// The top-scores page: the students of the roster, every class, in the order added. A long roster
// is drawn a stretch at a time, as the results marksheet is.
import { topScoreItems } from '../../lib/student-roster.js';
import { getItem } from '../../ui/store.js';
import { _lang_switcher } from '../../ui/lang.js';
import { _show_loader } from '../../ui/dialogs.js';
import { show_adverts } from '../../ui/home.js';
import { listItem } from '../../ui/list-item.js';
import { drawInStretches } from '../../ui/stretches.js';

/** An empty item standing for the students not drawn above or below, as tall as they would be. */
function spacerItem() {
  const li = document.createElement('li');
  li.className = 'qeta-list-spacer';
  li.setAttribute('aria-hidden', 'true');
  return { el: li, sized: li };
}

/** page:init of top-scores-page. */
export async function topScoresPageInit(event, page) {
  const root = page.el;
  for (const el of root.querySelectorAll('.module-name')) el.innerHTML = _lang_switcher('top_scores');
  _show_loader(1000);
  show_adverts();
  const roster = await getItem('psuedo_users');
  const list = root.querySelector('.top-scores ul');
  if (!list) return;
  const items = topScoreItems(roster);
  drawInStretches({
    scroller: root.querySelector('.page-content'),
    list,
    count: items.length,
    row: (i) => listItem(items[i]),
    spacer: spacerItem,
    estimate: 60,
  });
}
