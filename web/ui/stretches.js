// Long lists drawn a stretch at a time. Laying out and painting thousands of rows costs the web
// view hundreds of milliseconds at every change of the page (its opening, its slide, the way
// back), so a long list holds only the rows on and near the screen, between two spacers as tall
// as the rows they stand for, and follows the scrolling. Every row stays reachable by scrolling,
// in order; a row is made when first drawn and kept, so what was done to it stays.

/**
 * Lists of up to this many rows are drawn whole: about as many as a first stretch holds, so no
 * page slides in or out carrying more rows than that.
 */
export const ALL_ROWS_UP_TO = 60;
/** Rows drawn beyond each edge of the screen, so that scrolling meets drawn rows. */
export const ROWS_BEYOND = 30;

/**
 * The rows to draw: those on the screen and `beyond` more each side.
 * @param {object} at
 * @param {number} at.scrollTop how far the scroller is scrolled
 * @param {number} at.top where the rows begin within the scrolled content
 * @param {number} at.screen the scroller's height
 * @param {number} at.rowHeight a row's height (the average of those drawn)
 * @param {number} at.count how many rows the list has
 * @param {number} [at.beyond]
 * @returns {{first: number, last: number}} the first row drawn and the one after the last
 */
export function stretchAt({ scrollTop, top, screen, rowHeight, count, beyond = ROWS_BEYOND }) {
  const firstSeen = Math.min(count, Math.max(0, Math.floor((scrollTop - top) / rowHeight)));
  return {
    first: Math.max(0, firstSeen - beyond),
    last: Math.min(count, firstSeen + Math.ceil(screen / rowHeight) + beyond),
  };
}

/**
 * Fills `list` with `count` rows: all of them when there are few, else a stretch at a time.
 * @param {object} parts
 * @param {Element} parts.scroller the element that scrolls (the page's .page-content)
 * @param {Element} parts.list the element the rows go into (a tbody, a ul)
 * @param {number} parts.count how many rows
 * @param {(index: number) => Element} parts.row makes row `index`
 * @param {() => {el: Element, sized: HTMLElement}} parts.spacer makes a spacer: the element that
 *   goes into the list, and the one whose height stands for the rows left out
 * @param {number} [parts.estimate] a row's height in pixels until one is measured
 */
export function drawInStretches({ scroller, list, count, row, spacer, estimate = 40 }) {
  if (count <= ALL_ROWS_UP_TO) {
    list.replaceChildren(...Array.from({ length: count }, (_, i) => row(i)));
    return;
  }
  const made = new Array(count);
  const rowAt = (i) => (made[i] ||= row(i));
  const above = spacer();
  const below = spacer();
  let rowHeight = 0;
  /** The rows in the list now, between the spacers. */
  let shown = { first: 0, last: 0 };

  // A spacer standing for no rows leaves the list, so that the first and last rows drawn are
  // its first and last children when they are the list's (its style may mark those).
  const size = (gap, rows) => {
    gap.sized.style.height = `${rows * (rowHeight || estimate)}px`;
    if (!rows) gap.el.remove();
    else if (!gap.el.isConnected) {
      if (gap === above) list.prepend(gap.el);
      else list.append(gap.el);
    }
  };
  const rowsFrom = (from, to) => {
    const fragment = document.createDocumentFragment();
    for (let i = from; i < to; i += 1) fragment.appendChild(rowAt(i));
    return fragment;
  };
  const atStart = (rows) => (above.el.isConnected ? above.el.after(rows) : list.prepend(rows));
  const atEnd = (rows) => (below.el.isConnected ? below.el.before(rows) : list.append(rows));
  /** Changes the rows in the list to first..last-1, touching only those that come or go. */
  const show = (first, last) => {
    if (last <= shown.first || first >= shown.last) {
      for (let i = shown.first; i < shown.last; i += 1) made[i].remove();
      atStart(rowsFrom(first, last));
    } else {
      for (let i = shown.first; i < first; i += 1) made[i].remove();
      for (let i = last; i < shown.last; i += 1) made[i].remove();
      if (first < shown.first) atStart(rowsFrom(first, shown.first));
      if (last > shown.last) atEnd(rowsFrom(shown.last, last));
    }
    shown = { first, last };
    size(above, first);
    size(below, count - last);
  };
  const draw = () => {
    // Where the rows begin within the scrolled content.
    const top = list.getBoundingClientRect().top - scroller.getBoundingClientRect().top + scroller.scrollTop;
    const { first, last } = stretchAt({
      scrollTop: scroller.scrollTop, top, screen: scroller.clientHeight || 700, rowHeight: rowHeight || estimate, count,
    });
    if (first !== shown.first || last !== shown.last) show(first, last);
  };

  list.replaceChildren();
  // A page opens scrolled to its top: its first stretch is known without asking the web view for
  // a layout (a window's height of rows by the estimate, and the margin), and the rows' height is
  // measured once they are laid out for the first frame; the spacers follow the measure.
  show(0, Math.min(count, Math.ceil(window.innerHeight / estimate) + ROWS_BEYOND));
  requestAnimationFrame(() => {
    if (!list.isConnected) return;
    // Rows not shown (none laid out yet, or hidden) do not count.
    const heights = made.slice(shown.first, shown.last).map((el) => el.getBoundingClientRect().height).filter((h) => h > 0);
    rowHeight = heights.reduce((sum, h) => sum + h, 0) / heights.length || estimate;
    size(above, shown.first);
    size(below, count - shown.last);
    draw();
  });

  let asked = false;
  scroller.addEventListener('scroll', () => {
    if (asked) return;
    asked = true;
    requestAnimationFrame(() => {
      asked = false;
      draw();
    });
  }, { passive: true });
}
