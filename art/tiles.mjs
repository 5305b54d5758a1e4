// Copies the home tiles' icons from @tabler/icons into the front end, all in the theme's pink,
// under the file names the home page refers to, with the icon set's licence beside them.
import { copyFileSync, mkdirSync, writeFileSync } from 'node:fs';
import { iconBody, kLicenceFile } from './tabler.mjs';

const kColour = '#ff2d55';

// File name in the front end -> tabler icon name.
const kTiles = {
  notes: 'notebook',
  teacher: 'chalkboard-teacher',
  dictionary: 'vocabulary',
  tip: 'bulb',
  case: 'briefcase',
  people: 'users-group',
  mcqs: 'checklist',
  book: 'book',
  essay: 'writing',
  video: 'video',
  'stats-2': 'chart-bar',
  results: 'certificate',
  faqs: 'message-question',
  partner: 'heart-handshake',
  game: 'math-symbols',
};

const outDir = process.argv[2];
if (!outDir) {
  console.error('usage: node tiles.mjs OUT_DIR');
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });
for (const [file, icon] of Object.entries(kTiles)) {
  const svg =
    `<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" ` +
    `color="${kColour}" fill="none" stroke="${kColour}" stroke-width="2" stroke-linecap="round" ` +
    `stroke-linejoin="round"><!-- tabler icon "${icon}", MIT, see LICENSE-tabler.txt -->` +
    `${iconBody(icon)}</svg>\n`;
  writeFileSync(`${outDir}/${file}.svg`, svg);
}
copyFileSync(kLicenceFile, `${outDir}/LICENSE-tabler.txt`);
