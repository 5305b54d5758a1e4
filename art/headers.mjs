// Draws the page header pictures: one composition for every page (a soft blob, a white disc with
// the page's main glyph in the theme's pink, two small coloured discs with related glyphs, sparkles
// and the two-peak motif of the logo), so the pages look like one family.
import { mkdirSync, writeFileSync } from 'node:fs';
import { placedIcon } from './tabler.mjs';

const kPink = '#ff2d55';
const kBlue = '#2196f3';
const kYellow = '#ffb300';

// File name -> main glyph and the two companions (tabler icon names).
const kHeaders = {
  'learning-tip': ['bulb', 'book', 'pencil'],
  notes: ['notebook', 'pencil', 'bookmark'],
  structural: ['book', 'writing', 'list-details'],
  videos: ['player-play', 'movie', 'headphones'],
  dictionary: ['vocabulary', 'language', 'abc'],
  faqs: ['message-question', 'bulb', 'help-circle'],
  career: ['briefcase', 'school', 'target'],
  assessments: ['checklist', 'stopwatch', 'award'],
  games: ['puzzle', 'math-symbols', 'dice-5'],
};

function sparkle(cx, cy, r, colour) {
  const k = r * 0.28;
  return (
    `<path d="M${cx} ${cy - r}Q${cx + k} ${cy - k} ${cx + r} ${cy}Q${cx + k} ${cy + k} ${cx} ${cy + r}` +
    `Q${cx - k} ${cy + k} ${cx - r} ${cy}Q${cx - k} ${cy - k} ${cx} ${cy - r}Z" fill="${colour}"/>`
  );
}

function header([main, left, right]) {
  return [
    '<svg xmlns="http://www.w3.org/2000/svg" width="400" height="160" viewBox="0 0 400 160">',
    // ground: a soft blob with the logo's two peaks rising out of it
    '<path d="M62 96C62 48 128 22 204 24C286 26 346 52 340 98C334 140 270 150 200 148C126 146 62 140 62 96Z" fill="#ffe4ea"/>',
    '<path d="M206 146L264 86L292 116L310 98L356 146Z" fill="#ffd0db"/>',
    '<path d="M70 146L112 110L130 126L142 116L176 146Z" fill="#ffd0db"/>',
    '<path d="M40 146H360" stroke="#ffc2d1" stroke-width="3" stroke-linecap="round"/>',
    // main disc
    '<circle cx="200" cy="80" r="50" fill="#ffb3c4" opacity=".45"/>',
    '<circle cx="200" cy="76" r="44" fill="#fff"/>',
    placedIcon({ name: main, cx: 200, cy: 76, size: 56, colour: kPink, width: 1.6 }),
    // companions
    `<circle cx="118" cy="104" r="24" fill="${kBlue}"/>`,
    placedIcon({ name: left, cx: 118, cy: 104, size: 28, colour: '#fff', width: 2 }),
    `<circle cx="288" cy="50" r="21" fill="${kYellow}"/>`,
    placedIcon({ name: right, cx: 288, cy: 50, size: 24, colour: '#fff', width: 2 }),
    // sparkles and dots
    sparkle(140, 36, 9, kYellow),
    sparkle(318, 112, 7, kPink),
    sparkle(262, 128, 5, kBlue),
    `<circle cx="92" cy="58" r="4" fill="${kPink}" opacity=".5"/>`,
    `<circle cx="330" cy="78" r="3" fill="${kBlue}" opacity=".6"/>`,
    `<circle cx="160" cy="132" r="3" fill="${kYellow}"/>`,
    '</svg>',
    '',
  ].join('\n');
}

const outDir = process.argv[2];
if (!outDir) {
  console.error('usage: node headers.mjs OUT_DIR');
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });
for (const [file, glyphs] of Object.entries(kHeaders)) {
  writeFileSync(`${outDir}/${file}.svg`, header(glyphs));
}
