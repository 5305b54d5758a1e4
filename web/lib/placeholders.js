// Filling the content placeholders (_name_, _country_ ...) from a learner profile. A question is
// filled with one set of picks for all its texts, so its stem, choices and revealed answer
// name the same person, town and shop.

/**
 * One entry of a comma-separated list at index floor(r x n); entries keep their leading blank.
 * @param {string | undefined} list
 * @param {number} r random number in [0, 1)
 * @returns {string | undefined}
 */
export function pickFromList(list, r) {
  if (list === undefined || list === null) return undefined;
  const entries = String(list).split(',');
  return entries[Math.floor(r * entries.length)];
}

/**
 * @typedef {{name?: string, region?: string, shop?: string, town?: string}} Picks
 */

/**
 * One pick from each of the profile's lists: a name, a region, a shop and a town.
 * @param {Record<string, string>} user learner profile
 * @param {() => number} [random] source of numbers in [0, 1)
 * @returns {Picks}
 */
export function placeholderPicks(user, random = Math.random) {
  const profile = user || {};
  return {
    name: pickFromList(profile.pub_name, random()),
    region: pickFromList(profile.pub_region, random()),
    shop: pickFromList(profile.pub_shop, random()),
    town: pickFromList(profile.pub_town, random()),
  };
}

/**
 * The text with every placeholder replaced, using the given picks. A placeholder whose profile
 * field is missing (a server-supplied profile may lack one) becomes empty text, never the raw
 * placeholder or "undefined".
 * @param {string} text
 * @param {Record<string, string>} user
 * @param {Picks} picks
 * @returns {string}
 */
export function fillWithPicks(text, user, picks) {
  if (typeof text !== 'string' || !text.includes('_')) return text;
  const profile = user || {};
  const swaps = [
    ['_name_', picks.name], ['_country_', profile.country_name], ['_region_', picks.region],
    ['_shop_', picks.shop], ['_city_', profile.pub_city], ['_town_', picks.town],
    ['_currency_', profile.currency],
  ];
  let out = text;
  for (const [mark, value] of swaps) out = out.split(mark).join(value === undefined || value === null ? '' : String(value));
  return out;
}

/**
 * The text with its placeholders replaced from the profile. A text without an underscore comes
 * back unchanged. Names, regions, shops and towns are picked once per call.
 * @param {string} text
 * @param {Record<string, string>} user learner profile
 * @param {() => number} [random] source of numbers in [0, 1)
 * @returns {string}
 */
export function fillContentPlaceholders(text, user, random = Math.random) {
  if (typeof text !== 'string' || !text.includes('_')) return text;
  return fillWithPicks(text, user, placeholderPicks(user, random));
}

/**
 * A filler for the texts of one question: the picks are made at the first text that needs them
 * and kept for every later text of that question.
 * @param {Record<string, string>} user learner profile
 * @param {() => number} [random]
 * @returns {(text: string) => string}
 */
export function questionFiller(user, random = Math.random) {
  let picks;
  return (text) => {
    if (typeof text !== 'string' || !text.includes('_')) return text;
    picks ??= placeholderPicks(user, random);
    return fillWithPicks(text, user, picks);
  };
}
