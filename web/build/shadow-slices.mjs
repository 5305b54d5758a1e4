// Draws a CSS box shadow once, as a nine-slice picture for `border-image`. The web view blurs a
// box shadow again for every tile its box covers: with software GL a note card 150 kB long paid
// for its three blurred card shadows on every tile, at the note's opening and again during every
// page slide over it. The same shadow as a picture costs a few small image draws.
// Usage: node web/build/shadow-slices.mjs RADIUS "BOX-SHADOW" [HEIGHT [WIDTH]] (prints the declarations)
import { deflateSync } from 'node:zlib';
import { pathToFileURL } from 'node:url';

/**
 * @typedef {object} Shadow one outer shadow of `box-shadow`, in CSS pixels
 * @property {number} x horizontal offset
 * @property {number} y vertical offset
 * @property {number} blur blur radius (the Gaussian's standard deviation is half of it)
 * @property {number} spread
 * @property {number} alpha opacity of its black
 */

/**
 * Parses the outer shadows of a `box-shadow` value made of black `rgba()` colours.
 * @param {string} value e.g. "0px 2px 1px -1px rgba(0, 0, 0, 0.2), 0px 1px 1px 0px rgba(0, 0, 0, 0.14)"
 * @returns {Shadow[]}
 */
export function parseShadows(value) {
  return value.split(/,(?![^(]*\))/).map((part) => {
    const match = part.trim().match(/^(-?[\d.]+)(?:px)?\s+(-?[\d.]+)(?:px)?\s+([\d.]+)(?:px)?\s+(-?[\d.]+)(?:px)?\s+rgba\(\s*0\s*,\s*0\s*,\s*0\s*,\s*([\d.]+)\s*\)$/);
    if (!match) throw new Error(`not an outer black shadow with offsets, blur and spread: ${part.trim()}`);
    const [x, y, blur, spread, alpha] = match.slice(1).map(Number);
    return { x, y, blur, spread, alpha };
  });
}

/** Whether the point lies in the rounded rectangle [x0, x1] x [y0, y1] with corner radius r. */
function inRoundedRect(px, py, x0, y0, x1, y1, r) {
  if (px < x0 || px > x1 || py < y0 || py > y1) return false;
  const cx = Math.min(Math.max(px, x0 + r), x1 - r);
  const cy = Math.min(Math.max(py, y0 + r), y1 - r);
  return (px - cx) ** 2 + (py - cy) ** 2 <= r * r;
}

const SUBSAMPLES = 8;

/**
 * Each pixel's alpha (0 to 1) of the shadows of a `width` x `height` box with corner radius
 * `radius`, drawn on a canvas `outset` pixels wider on every side, left out where the box covers
 * the pixel (a box shadow is never drawn under its box). Row by row, `width + 2 * outset` wide.
 */
function shadowAlphas(shadows, radius, width, height, outset) {
  const nx = width + 2 * outset;
  const ny = height + 2 * outset;
  const gx = nx * SUBSAMPLES;
  const gy = ny * SUBSAMPLES;
  // The shape's coverage of each pixel.
  const coverage = (x0, y0, x1, y1, r) => {
    const px = new Float64Array(nx * ny);
    for (let j = 0; j < gy; j += 1) {
      for (let i = 0; i < gx; i += 1) {
        if (inRoundedRect((i + 0.5) / SUBSAMPLES, (j + 0.5) / SUBSAMPLES, x0, y0, x1, y1, r)) {
          px[Math.floor(j / SUBSAMPLES) * nx + Math.floor(i / SUBSAMPLES)] += 1 / (SUBSAMPLES * SUBSAMPLES);
        }
      }
    }
    return px;
  };
  // Then, as the web view does, a Gaussian at pixel resolution.
  const blurred = (px, sigma) => {
    if (sigma <= 0) return px;
    const reach = Math.ceil(sigma * 3);
    const weights = [];
    for (let t = -reach; t <= reach; t += 1) weights.push(Math.exp(-(t * t) / (2 * sigma * sigma)));
    const total = weights.reduce((sum, w) => sum + w, 0);
    const pass = (src, horizontal) => {
      const dst = new Float64Array(nx * ny);
      for (let j = 0; j < ny; j += 1) {
        for (let i = 0; i < nx; i += 1) {
          let sum = 0;
          for (let t = -reach; t <= reach; t += 1) {
            const ii = horizontal ? i + t : i;
            const jj = horizontal ? j : j + t;
            if (ii >= 0 && ii < nx && jj >= 0 && jj < ny) sum += src[jj * nx + ii] * weights[t + reach];
          }
          dst[j * nx + i] = sum / total;
        }
      }
      return dst;
    };
    return pass(pass(px, true), false);
  };
  const covered = coverage(outset, outset, outset + width, outset + height, radius);
  const clear = new Float64Array(nx * ny).fill(1);
  for (const { x, y, blur, spread, alpha } of shadows) {
    const shadow = blurred(coverage(outset + x - spread, outset + y - spread, outset + width + x + spread,
      outset + height + y + spread, Math.max(0, radius + spread)), blur / 2);
    for (let p = 0; p < nx * ny; p += 1) clear[p] *= 1 - alpha * shadow[p];
  }
  return clear.map((c, p) => (1 - c) * (1 - covered[p]));
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function pngChunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}
/** A black RGBA PNG of `width` x `height` pixels from alphas 0-255, row by row. */
function blackPng(width, height, alphas) {
  const rows = [];
  for (let j = 0; j < height; j += 1) {
    rows.push(0);
    for (let i = 0; i < width; i += 1) rows.push(0, 0, 0, alphas[j * width + i]);
  }
const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bits per channel
  header[9] = 6; // RGBA
  return Buffer.concat([
    Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]),
    pngChunk('IHDR', header),
    pngChunk('IDAT', deflateSync(Buffer.from(rows), { level: 9 })),
    pngChunk('IEND', Buffer.alloc(0)),
  ]);
}

/**
 * The nine-slice picture of the shadows around a box with the corner radius: corners as far as
 * a corner's blur reaches and one pixel between them, stretched along the box's sides. Given
 * the box's height (or width), the picture holds that height whole and stretches only along the
 * width, so the shadows of a low box (whose top and bottom shadows overlap) are drawn as they are.
 * @param {Shadow[]} shadows
 * @param {number} radius the box's corner radius
 * @param {{ width?: number, height?: number }} [box]
 * @returns {{ png: Buffer, width: number, height: number, alphas: number[], css: string }} alphas:
 *   the picture's alpha (0-255) pixel by pixel, row by row; css: the border-image declarations
 *   that draw it around a box whose border is 0 wide
 */
export function shadowSlices(shadows, radius, { width: boxWidth = undefined, height: boxHeight = undefined } = {}) {
  const outset = Math.max(...shadows.map((s) => Math.ceil(s.blur + Math.max(0, s.spread) + Math.max(Math.abs(s.x), Math.abs(s.y)))));
  const corner = 4 * (outset + radius);
  const nx = (boxWidth ?? corner) + 2 * outset;
  const ny = (boxHeight ?? corner) + 2 * outset;
  const alphas = shadowAlphas(shadows, radius, boxWidth ?? corner, boxHeight ?? corner, outset);
  // A corner's blur reaches `outset` pixels along the box's sides past its rounding.
  const sliceX = boxWidth === undefined ? 2 * outset + radius : outset + Math.floor(boxWidth / 2);
  const sliceRight = boxWidth === undefined ? sliceX : nx - sliceX - 1;
  const sliceTop = boxHeight === undefined ? 2 * outset + radius : outset + Math.floor(boxHeight / 2);
  const sliceBottom = boxHeight === undefined ? sliceTop : ny - sliceTop - 1;
  const width = sliceX + 1 + sliceRight;
  const rows = sliceTop + 1 + sliceBottom;
  // Picture pixel i of `size` from canvas pixel: the first `first`, the middle, the last ones.
  const from = (i, first, size, n) => (i < first ? i : i === first ? first + Math.floor((n - first - (size - first - 1)) / 2) : n - (size - i));
  const picked = [];
  for (let j = 0; j < rows; j += 1) {
    for (let i = 0; i < width; i += 1) picked.push(Math.round(255 * alphas[from(j, sliceTop, rows, ny) * nx + from(i, sliceX, width, nx)]));
  }
  const png = blackPng(width, rows, picked);
  const slices = `${sliceTop} ${sliceRight} ${sliceBottom} ${sliceX}`;
  const widths = `${sliceTop}px ${sliceRight}px ${sliceBottom}px ${sliceX}px`;
  const css = `border: 0 solid transparent; border-image: url(data:image/png;base64,${png.toString('base64')}) ${slices} / ${widths} / ${outset}px stretch;`;
  return { png, width, height: rows, alphas: picked, css };
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [radius, value, height, width] = process.argv.slice(2);
  const box = {};
  if (height) box.height = Number(height);
  if (width) box.width = Number(width);
  process.stdout.write(`${shadowSlices(parseShadows(value), Number(radius), box).css}\n`);
}
