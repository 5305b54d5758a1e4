// Draws a CSS box shadow once, as a nine-slice picture for `border-image`. The web view blurs a
// box shadow again for every tile its box covers: with software GL a note card 150 kB long paid
// for its three blurred card shadows on every tile, at the note's opening and again during every
// page slide over it. The same shadow as a picture costs a few small image draws.
// Usage: node web/build/shadow-slices.mjs RADIUS "BOX-SHADOW" (prints the declarations)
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
 * Each pixel's alpha (0 to 1) of the shadows of a square box `box` pixels wide with corner
 * radius `radius`, drawn on a canvas `outset` pixels wider on every side, left out where the
 * box covers the pixel (a box shadow is never drawn under its box).
 */
function shadowAlphas(shadows, radius, box, outset) {
  const n = box + 2 * outset;
  const g = n * SUBSAMPLES;
  const pixelMean = (grid) => {
    const px = new Float64Array(n * n);
    for (let j = 0; j < g; j += 1) {
      for (let i = 0; i < g; i += 1) px[Math.floor(j / SUBSAMPLES) * n + Math.floor(i / SUBSAMPLES)] += grid[j * g + i];
    }
    return px.map((v) => v / (SUBSAMPLES * SUBSAMPLES));
  };
  const shape = (x0, y0, x1, y1, r) => {
    const grid = new Float64Array(g * g);
    for (let j = 0; j < g; j += 1) {
      for (let i = 0; i < g; i += 1) {
        grid[j * g + i] = inRoundedRect((i + 0.5) / SUBSAMPLES, (j + 0.5) / SUBSAMPLES, x0, y0, x1, y1, r) ? 1 : 0;
      }
    }
    return grid;
  };
  // Like the web view: the shape's coverage of each pixel, then a Gaussian at pixel resolution.
  const blurred = (px, sigma) => {
    if (sigma <= 0) return px;
    const reach = Math.ceil(sigma * 3);
    const weights = [];
    for (let t = -reach; t <= reach; t += 1) weights.push(Math.exp(-(t * t) / (2 * sigma * sigma)));
    const total = weights.reduce((a, b) => a + b, 0);
    const pass = (src, horizontal) => {
      const dst = new Float64Array(n * n);
      for (let j = 0; j < n; j += 1) {
        for (let i = 0; i < n; i += 1) {
          let sum = 0;
          for (let t = -reach; t <= reach; t += 1) {
            const ii = horizontal ? i + t : i;
            const jj = horizontal ? j : j + t;
            if (ii >= 0 && ii < n && jj >= 0 && jj < n) sum += src[jj * n + ii] * weights[t + reach];
          }
          dst[j * n + i] = sum / total;
        }
      }
      return dst;
    };
    return pass(pass(px, true), false);
  };
  const covered = pixelMean(shape(outset, outset, outset + box, outset + box, radius));
  const clear = new Float64Array(n * n).fill(1);
  for (const { x, y, blur, spread, alpha } of shadows) {
    const r = Math.max(0, radius + spread);
    const grid = shape(outset + x - spread, outset + y - spread, outset + box + x + spread, outset + box + y + spread, r);
    const coverage = blurred(pixelMean(grid), blur / 2);
    for (let p = 0; p < n * n; p += 1) clear[p] *= 1 - alpha * coverage[p];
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
/** A black RGBA PNG of `size` x `size` pixels from alphas 0-255, row by row. */
function blackPng(size, alphas) {
  const rows = [];
  for (let j = 0; j < size; j += 1) {
    rows.push(0);
    for (let i = 0; i < size; i += 1) rows.push(0, 0, 0, alphas[j * size + i]);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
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
 * The nine-slice picture of the shadows around a box with the corner radius: corners of
 * `outset + radius` pixels and one pixel between them, stretched along the box's sides.
 * @param {Shadow[]} shadows
 * @param {number} radius the box's corner radius
 * @returns {{ png: Buffer, slice: number, outset: number, css: string }} css: the border-image
 *   declarations that draw it around a box whose border is 0 wide
 */
export function shadowSlices(shadows, radius) {
  const outset = Math.max(...shadows.map((s) => Math.ceil(s.blur + Math.max(0, s.spread) + Math.max(Math.abs(s.x), Math.abs(s.y)))));
  const box = 4 * (outset + radius);
  const n = box + 2 * outset;
  const alphas = shadowAlphas(shadows, radius, box, outset);
  const slice = outset + radius;
  const size = 2 * slice + 1;
  const from = (i) => (i < slice ? i : i === slice ? Math.floor(n / 2) : n - (size - i));
  const picked = [];
  for (let j = 0; j < size; j += 1) {
    for (let i = 0; i < size; i += 1) picked.push(Math.round(255 * alphas[from(j) * n + from(i)]));
  }
  const png = blackPng(size, picked);
  const css = `border: 0 solid transparent; border-image: url(data:image/png;base64,${png.toString('base64')}) ${slice} / ${slice}px / ${outset}px stretch;`;
  return { png, slice, outset, css };
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [radius, value] = process.argv.slice(2);
  process.stdout.write(`${shadowSlices(parseShadows(value), Number(radius)).css}\n`);
}
