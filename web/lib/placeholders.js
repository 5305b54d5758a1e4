// Filling the content placeholders (_name_, _country_ ...) from a learner profile.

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
 * The text with its placeholders replaced from the profile. A text without an underscore comes
 * back unchanged. Names, regions, shops and towns are picked once per call.
 * @param {string} text
 * @param {Record<string, string>} user learner profile
 * @param {() => number} random source of numbers in [0, 1)
 * @returns {string}
 */
export function fillContentPlaceholders(text, user, random = Math.random) {
  if (typeof text !== 'string' || !text.includes('_')) return text;
  const name = pickFromList(user.pub_name, random());
  const region = pickFromList(user.pub_region, random());
  const shop = pickFromList(user.pub_shop, random());
  const town = pickFromList(user.pub_town, random());
  const swaps = [
    ['_name_', name], ['_country_', user.country_name], ['_region_', region], ['_shop_', shop],
    ['_city_', user.pub_city], ['_town_', town], ['_currency_', user.currency],
  ];
  let out = text;
  for (const [mark, value] of swaps) out = out.split(mark).join(String(value));
  return out;
}
