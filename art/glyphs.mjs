// Draws the small pictures: contact and report buttons, the verdict marks, the player's play and
// stop marks and the placeholder card. Each is a coloured disc with a white glyph, the style of the
// tiles' pink line icons carried over to buttons that need to stand out.
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname } from 'node:path';
import { placedIcon } from './tabler.mjs';

const kPink = '#ff2d55';
const kBlue = '#2196f3';
const kGreen = '#43a047';
const kRed = '#e53935';

function disc(colour, inner) {
  return [
    '<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">',
    `<circle cx="24" cy="24" r="23" fill="${colour}"/>`,
    inner,
    '</svg>',
    '',
  ].join('\n');
}

// A white chat bubble holding a handset: a chat-by-phone service, drawn as our own glyph.
const kChatPhone = disc(
  kGreen,
  [
    '<path d="M13 12H35A4 4 0 0 1 39 16V30A4 4 0 0 1 35 34H20L12 40V34.5A4 4 0 0 1 9 30.6V16A4 4 0 0 1 13 12Z" fill="#fff"/>',
    `<path d="M19 16.5h3.2l1.6 4l-2 1.2a8.8 8.8 0 0 0 4 4l1.2 -2l4 1.6v3.2a1.6 1.6 0 0 1 -1.6 1.6a12.8 12.8 0 0 1 -12 -12a1.6 1.6 0 0 1 1.6 -1.6z" fill="${kGreen}"/>`,
  ].join('\n'),
);

const kPictures = {
  'img/assets/whatsapp.svg': kChatPhone,
  'img/assets/issue-whatsapp.svg': kChatPhone,
  'img/assets/issue-gmail.svg': disc(
    kPink,
    placedIcon({ name: 'mail', cx: 24, cy: 24, size: 28, colour: '#fff', width: 2 }),
  ),
  'img/assets/issue-sms.svg': disc(
    kBlue,
    placedIcon({ name: 'message-dots', cx: 24, cy: 25, size: 28, colour: '#fff', width: 2 }),
  ),
  'img/assets/correct.svg': disc(
    kGreen,
    placedIcon({ name: 'check', cx: 24, cy: 24, size: 30, colour: '#fff', width: 3 }),
  ),
  'img/assets/wrong.svg': disc(
    kRed,
    placedIcon({ name: 'x', cx: 24, cy: 24, size: 28, colour: '#fff', width: 3 }),
  ),
  'assets/img/play.svg': disc(kPink, '<path d="M19 14.5L34 24L19 33.5Z" fill="#fff" stroke="#fff" stroke-width="3" stroke-linejoin="round"/>'),
  'assets/img/stop.svg': disc(kPink, '<rect x="16" y="16" width="16" height="16" rx="3" fill="#fff"/>'),
};

// The placeholder card (rendered to JPEG by make.sh): a crossed-out photo on a quiet grey.
const kTemplate = [
  '<svg xmlns="http://www.w3.org/2000/svg" width="400" height="250" viewBox="0 0 400 250">',
  '<rect width="400" height="250" fill="#eceff1"/>',
  '<rect x="12" y="12" width="376" height="226" rx="10" fill="none" stroke="#cfd8dc" stroke-width="2" stroke-dasharray="8 8"/>',
  '<path d="M0 250L110 150L160 196L210 146L300 250Z" fill="#e3e8eb"/>',
  '<circle cx="200" cy="118" r="50" fill="#f5f7f8"/>',
  placedIcon({ name: 'photo-off', cx: 200, cy: 118, size: 60, colour: '#90a4ae', width: 1.6 }),
  '</svg>',
  '',
].join('\n');

const [srcDir, workDir] = process.argv.slice(2);
if (!srcDir || !workDir) {
  console.error('usage: node glyphs.mjs SRC_DIR WORK_DIR');
  process.exit(2);
}
for (const [path, svg] of Object.entries(kPictures)) {
  mkdirSync(dirname(`${srcDir}/${path}`), { recursive: true });
  writeFileSync(`${srcDir}/${path}`, svg);
}
mkdirSync(workDir, { recursive: true });
writeFileSync(`${workDir}/template.svg`, kTemplate);
