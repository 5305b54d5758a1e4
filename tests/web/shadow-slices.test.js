// The notes pages draw the framework's shadows from pictures: the pictures must be the shadows
// the framework declares, and the pictures must be right where the answer is known exactly.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { parseShadows, shadowSlices } from '../../web/build/shadow-slices.mjs';

const root = new URL('../../', import.meta.url);
const framework = readFileSync(new URL('node_modules/framework7/css/framework7.css', root), 'utf8');
const appCss = readFileSync(new URL('src/assets/css/my-app.css', root), 'utf8');

/** The `box-shadow` the framework's style sheet gives a selector (the rule written first). */
function frameworkShadow(selector) {
  const at = framework.indexOf(`\n${selector} {`);
  assert.notEqual(at, -1, `the framework has no rule for ${selector}`);
  const body = framework.slice(at, framework.indexOf('}', at));
  return body.match(/\n\s*box-shadow:\s*([^;!]+?)\s*(?:!important)?;/)[1];
}

/** The declarations of the application's rule for a selector. */
function appRule(selector) {
  const at = appCss.indexOf(`\n${selector} {`);
  assert.notEqual(at, -1, `my-app.css has no rule for ${selector}`);
  return appCss.slice(at, appCss.indexOf('}', at));
}

test('each notes-page picture is the shadow the framework declares, so an upgrade cannot leave a stale one', () => {
  const cases = [
    // [our rule, the framework's rule, corner radius, box size]
    ['.md .card.qeta-note-card', '.md .card', 4, {}],
    ['#notes-subject-list li.elevation-5', '.elevation-5', 0, { height: 70 }],
    ['#notes-subject-list .el-box.elevation-10', '.elevation-10', 5, { height: 54, width: 65 }],
  ];
  for (const [ours, theirs, radius, box] of cases) {
    const { css } = shadowSlices(parseShadows(frameworkShadow(theirs)), radius, box);
    const rule = appRule(ours);
    assert.ok(rule.includes(css), `${ours} does not draw the shadow of ${theirs}`);
    assert.match(rule, /box-shadow: none( !important)?;/, `${ours} must not draw the blurred shadow as well`);
  }
});

test('a sharp shadow fills exactly its ring, offset as declared, and never the box', () => {
  const middle = (picture) => picture.alphas.slice(Math.floor(picture.height / 2) * picture.width, (Math.floor(picture.height / 2) + 1) * picture.width);
  const column = (picture) => Array.from({ length: picture.height }, (_, j) => picture.alphas[j * picture.width + Math.floor(picture.width / 2)]);
  const cases = [
    // [shadow, middle row, middle column (top to bottom)]
    [{ x: 0, y: 0, blur: 0, spread: 2, alpha: 1 },
      [255, 255, 0, 0, 0, 0, 0, 255, 255], [255, 255, 0, 0, 0, 0, 0, 255, 255]],
    [{ x: 0, y: 3, blur: 0, spread: 0, alpha: 0.5 },
      [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0], [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 128, 128, 128]],
  ];
  for (const [shadow, row, col] of cases) {
    const picture = shadowSlices([shadow], 0);
    assert.deepEqual(middle(picture), row, `middle row of ${JSON.stringify(shadow)}`);
    assert.deepEqual(column(picture), col, `middle column of ${JSON.stringify(shadow)}`);
  }
});

test('a picture for a box of known size holds the whole box, stretching nothing', () => {
  const picture = shadowSlices(parseShadows('0px 2px 4px 0px rgba(0, 0, 0, 0.3)'), 3, { width: 20, height: 10 });
  // outset 6 (blur 4 and offset 2) on each side of the 20 x 10 box
  assert.deepEqual([picture.width, picture.height], [32, 22]);
  assert.match(picture.css, / 11 15 10 16 \/ 11px 15px 10px 16px \/ 6px stretch;$/);
});

test('a blurred shadow fades out from the box and is the same on the left and the right', () => {
  const picture = shadowSlices(parseShadows('0px 0px 6px 0px rgba(0, 0, 0, 0.5)'), 4);
  const row = picture.alphas.slice(Math.floor(picture.height / 2) * picture.width, (Math.floor(picture.height / 2) + 1) * picture.width);
  assert.deepEqual(row, [...row].reverse());
  const outside = row.slice(0, 6); // the outset: 6 pixels beside the box
  assert.deepEqual(outside, [...outside].sort((a, b) => a - b), `fades out away from the box: ${outside}`);
  assert.ok(outside[5] > 0 && outside[5] < 128, `half-covered at the box's edge at most: ${outside[5]}`);
  assert.ok(row.slice(6, -6).every((a) => a === 0), 'nothing under the box');
});

test('a shadow it cannot draw is refused by name', () => {
  for (const value of ['inset 0px 1px 2px 0px rgba(0, 0, 0, 0.2)', '0px 1px 2px rgba(0, 0, 0, 0.2)', '0px 1px 2px 0px red']) {
    assert.throws(() => parseShadows(value), (err) => err.message.includes(value.split(',')[0].trim()), value);
  }
});
