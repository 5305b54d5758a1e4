// Writes an Apple icon container from PNG files: "icns", the total length, then one
// entry per size (type, entry length, PNG bytes). macOS reads PNG data in these types.
import { readFileSync, writeFileSync } from 'node:fs';

const kTypeBySize = new Map([
  [16, 'icp4'],
  [32, 'icp5'],
  [64, 'icp6'],
  [128, 'ic07'],
  [256, 'ic08'],
  [512, 'ic09'],
]);

/**
 * Packs PNG images into an icns container.
 * @param {{size: number, png: Buffer}[]} images one PNG per pixel size
 * @returns {Buffer} the container's bytes
 */
export function packIcns(images) {
  const entries = images.map(({ size, png }) => {
    const type = kTypeBySize.get(size);
    if (!type) throw new Error(`no icns entry type for a ${size} px image`);
    const head = Buffer.alloc(8);
    head.write(type, 0, 'latin1');
    head.writeUInt32BE(png.length + 8, 4);
    return Buffer.concat([head, png]);
  });
  const body = Buffer.concat(entries);
  const head = Buffer.alloc(8);
  head.write('icns', 0, 'latin1');
  head.writeUInt32BE(body.length + 8, 4);
  return Buffer.concat([head, body]);
}

// Command line: node icns.mjs OUT.icns SIZE=FILE.png ...
const [out, ...pairs] = process.argv.slice(2);
if (!out || pairs.length === 0) {
  console.error('usage: node icns.mjs OUT.icns SIZE=FILE.png ...');
  process.exit(2);
}
const images = pairs.map((pair) => {
  const [size, file] = pair.split('=');
  return { size: Number(size), png: readFileSync(file) };
});
writeFileSync(out, packIcns(images));
