// The address of a video's player frame.

/**
 * The embed page of a video on the video service: the service's embed base followed by the
 * video's identifier, encoded as one path segment so an odd identifier cannot change the path.
 * @param {string} embedBase e.g. "https://www.youtube.com/embed/"
 * @param {unknown} link the video's identifier on the service
 */
export function embedAddress(embedBase, link) {
  const base = embedBase.endsWith('/') ? embedBase : `${embedBase}/`;
  return `${base}${encodeURIComponent(link === null || link === undefined ? '' : String(link))}`;
}
