// The picture source for an image name, resolved against an image table already in hand.

/** The placeholder picture of the bundle, shown for any name that resolves to nothing. */
export const PLACEHOLDER_PICTURE = 'img/template.jpg';

/** A data URL no longer than this is a bare prefix such as "data:image/jpg;base64," with no data. */
const BARE_PREFIX_LENGTH = 35;

/**
 * The data URL of the first `imgs` entry named `name`, or the placeholder when the name is
 * empty, names no entry, or the entry's file is null or a bare prefix. Same rule as the
 * store-reading `get_img`, for pages that already hold the learner record and would otherwise
 * read the whole record once per picture.
 * @param {Array<{name?: string, file?: unknown}> | undefined | null} imgs
 * @param {string | null | undefined} name
 * @returns {string}
 */
export function pictureSource(imgs, name) {
  if (!name || !Array.isArray(imgs)) return PLACEHOLDER_PICTURE;
  const entry = imgs.find((img) => img && img.name === name);
  if (!entry) return PLACEHOLDER_PICTURE;
  return typeof entry.file === 'string' && entry.file.length > BARE_PREFIX_LENGTH ? entry.file : PLACEHOLDER_PICTURE;
}
