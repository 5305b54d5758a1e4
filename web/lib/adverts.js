// Choosing the adverts for a page and the swiper's slides per view.

/**
 * The adverts to show: all of them without a subject name; with one, those whose `subject` JSON
 * text lists the identifier of the subject of that name (compared exactly, type included).
 * Returns null when the subject is unknown or has no id: the swiper is then left as it is.
 * @param {Array<{subject?: string}>} adverts
 * @param {Array<{id?: string, name?: string}> | undefined} subjects
 * @param {string | null} subjectName
 * @returns {Array<object> | null}
 */
export function selectAdverts(adverts, subjects, subjectName) {
  if (!subjectName) return adverts.slice();
  const subject = (subjects || []).find((s) => s && s.name === subjectName);
  if (!subject || !subject.id) return null;
  return adverts.filter((advert) => {
    if (!advert || !advert.subject) return false;
    try {
      const ids = JSON.parse(advert.subject);
      return Array.isArray(ids) && ids.includes(subject.id);
    } catch {
      return false;
    }
  });
}

/** Swiper breakpoints: the smallest listed width at or above the window's width applies. */
export const ADVERT_BREAKPOINTS = Object.freeze({
  320: { slidesPerView: 1 },
  480: { slidesPerView: 1 },
  640: { slidesPerView: 2 },
  1300: { slidesPerView: 3 },
  2000: { slidesPerView: 5 },
});

/**
 * Slides per view for a window width, as the breakpoints above give it (wider than all: 1).
 * @param {number} width
 * @returns {number}
 */
export function slidesPerView(width) {
  const limits = Object.keys(ADVERT_BREAKPOINTS).map(Number).sort((a, b) => a - b);
  const limit = limits.find((w) => width <= w);
  return limit === undefined ? 1 : ADVERT_BREAKPOINTS[limit].slidesPerView;
}
