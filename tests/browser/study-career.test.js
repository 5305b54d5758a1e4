// A learner browses professions with the wheel picker of the career page.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, stageWith } from './harness.js';
import { settle } from './steps.js';
import { startStudying, tap, currentPageName, textsOf } from './study-steps.js';
import { studyRecord } from './fixtures/study/records.mjs';

let server;
before(async () => { server = await startServer({ stage: stageWith() }); });
after(() => server.close());

/** The box of `locator` once it has stopped moving (sheets and wheels move on the real clock). */
async function steadyBox(locator) {
  let last = null;
  for (let tries = 0; tries < 60; tries += 1) {
    const box = await locator.boundingBox();
    if (box && last && box.x === last.x && box.y === last.y) return box;
    last = box;
    await locator.page().waitForTimeout(50);
  }
  throw new Error(`${locator} was still moving (or not shown) after 60 looks 50 ms apart`);
}

/**
 * Opens the picker and turns the wheel until the profession `name` sits in its middle; a turn
 * that a busy machine cut short is made again.
 */
async function chooseProfession(app, name) {
  const { page } = app;
  const tries = 4;
  for (let attempt = 0; attempt < tries; attempt += 1) {
    if (!(await page.isVisible('.picker.modal-in'))) {
      await page.click('.page-current #career');
      await settle(app, 600);
    }
    const wanted = await steadyBox(page.locator('.picker.modal-in .picker-item', { hasText: name }).first());
    const middle = await steadyBox(page.locator('.picker.modal-in .picker-center-highlight'));
    const x = middle.x + middle.width / 2;
    const [from, to] = [wanted.y + wanted.height / 2, middle.y + middle.height / 2];
    // Already in the middle (the wheel opens on the first profession): nothing to turn.
    if (Math.abs(from - to) > wanted.height / 2) {
      await page.mouse.move(x, from);
      await page.mouse.down();
      await page.mouse.move(x, to, { steps: 8 });
      await page.mouse.up();
    }
    await settle(app, 800);
    await steadyBox(page.locator('.picker.modal-in .picker-item', { hasText: name }).first());
    if ((await page.inputValue('.page-current #career')) === name) return;
  }
  throw new Error(`the picker did not settle on "${name}" in ${tries} turns (the input holds "${await page.inputValue('.page-current #career')}")`);
}

/** The institution boxes as shown: [text, contact address or null]. */
function institutionBoxes(page) {
  return page.evaluate(() => [...document.querySelectorAll('.page-current #profession-description .qeta-institution')].map((box) => {
    const link = box.querySelector('a');
    return [box.textContent.replace(/phone_round_fill/, '').trim(), link ? link.getAttribute('href') : null];
  }));
}

test('choosing a profession shows its details and one box per institution, in list order', async () => {
  const app = await startStudying(server);
  try {
    const { page } = app;
    await tap(app, '.home-careers', { leaves: true, wait: 1500 });
    assert.equal(await currentPageName(page), 'career-page');
    assert.deepEqual(await textsOf(page, '.module-name'), ['MY CAREER ORIENTATION']);
    assert.equal(await page.inputValue('.page-current #career'), 'CLICK HERE');
    assert.equal(await page.textContent('.page-current #profession-description'), '');

    await chooseProfession(app, 'Civil Engineer');
    assert.equal(await page.inputValue('.page-current #career'), 'Civil Engineer');
    const parts = await page.evaluate(() => document.querySelector('.page-current #profession-description').innerHTML.split('<hr>').slice(0, 3));
    assert.deepEqual(parts, [
      '<b>PROFESSION: </b>Civil Engineer', '<b>SUBJECTS: </b>', '<b>DESCRIPTION: </b><p>Designs roads and bridges.</p>',
    ]);
    assert.deepEqual(await institutionBoxes(page), [
      ['National Polytechnic, Yaounde.other programmes: Mining, Electrical', 'tel:+237677001122'],
      ['Tech Institute, Douala.other programmes: Surveying', null],
      ['Open University of the North', null],
    ]);

    await chooseProfession(app, 'Nurse');
    assert.match(await page.textContent('.page-current #profession-description'), /^PROFESSION: NurseSUBJECTS: Biology, ChemistryDESCRIPTION: Cares for patients\.INSTITUTIONS: $/);
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});

test('with the interface in French the input and the labels read French', async () => {
  const app = await startStudying(server, { locale: 'fr-FR' });
  try {
    const { page } = app;
    await tap(app, '.home-careers', { leaves: true, wait: 1500 });
    assert.equal(await page.inputValue('.page-current #career'), 'CLIQUER ICI');
    await chooseProfession(app, 'Civil Engineer');
    const labels = await textsOf(page, '#profession-description > b');
    assert.deepEqual(labels, ['PROFESSION :', 'MATIERES :', 'DESCRIPTION :', 'INSTITUTS :']);
    assert.match((await institutionBoxes(page))[0][0], /autres /);
  } finally {
    await app.close();
  }
});

test('without professions tapping the input opens nothing and nothing is shown', async () => {
  const app = await startStudying(server, { record: (base) => studyRecord(base, { perm: { professions: [] } }) });
  try {
    const { page } = app;
    await tap(app, '.home-careers', { leaves: true, wait: 1500 });
    await page.click('.page-current #career');
    await settle(app, 600);
    assert.equal(await page.locator('.picker.modal-in').count(), 0);
    assert.equal(await page.inputValue('.page-current #career'), 'CLICK HERE');
    assert.equal(await page.textContent('.page-current #profession-description'), '');
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});
