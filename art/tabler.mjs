// Reads outline icons of @tabler/icons (MIT) from node_modules, so the tiles and the header
// drawings draw their glyphs from one icon family.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const kOutlineDir = fileURLToPath(
  new URL('../node_modules/@tabler/icons/icons/outline/', import.meta.url),
);
export const kLicenceFile = fileURLToPath(
  new URL('../node_modules/@tabler/icons/LICENSE', import.meta.url),
);

/**
 * The drawing elements of one outline icon (24 x 24 units), without the invisible frame path.
 * @param {string} name icon name, such as "bulb"
 * @returns {string} the elements as SVG markup, one line
 */
export function iconBody(name) {
  const svg = readFileSync(`${kOutlineDir}${name}.svg`, 'utf8');
  const inner = svg.slice(svg.indexOf('>', svg.indexOf('<svg')) + 1, svg.lastIndexOf('</svg>'));
  return inner
    .split('\n')
    .map((line) => line.trim())
    .filter((line) => line && !line.includes('stroke="none"'))
    .join('');
}

/**
 * A group drawing one icon centred on (cx, cy), size pixels across, in the given stroke colour.
 * @param {{name: string, cx: number, cy: number, size: number, colour: string, width?: number}} o
 * @returns {string} an SVG group
 */
export function placedIcon({ name, cx, cy, size, colour, width = 2 }) {
  const scale = size / 24;
  const x = cx - size / 2;
  const y = cy - size / 2;
  return (
    `<g transform="translate(${x} ${y}) scale(${scale})" color="${colour}" fill="none" stroke="${colour}" ` +
    `stroke-width="${width}" stroke-linecap="round" stroke-linejoin="round">${iconBody(name)}</g>`
  );
}
