// The shipped Form 3 class: its lesson notes show and read aloud like any class's (its subject
// records are the short ones), and the study lists it has nothing for are empty, without notices.
// Form 5's structural questions are reached from the home page and open one folding item per record.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, startApp, newProfile, storeValue } from './harness.js';
import { dismissNotices, openTile, switchLearner, contentProfiles, openDialogs, goBack } from './steps.js';
import { openRoute, tap, currentPageName, textsOf, listenToSpeech, heard } from './study-steps.js';

let server;
before(async () => { server = await startServer(); });
after(() => server.close());

/** Starts the program and makes the shipped Form 3 profile the active learner. */
async function startAsForm3() {
  const app = await startApp(server.url, newProfile());
  const students = await contentProfiles(app.page);
  await dismissNotices(app);
  await openTile(app, 'home-settings');
  await switchLearner(app, students.f3.user.name);
  const record = await storeValue(app.page, 'userData');
  assert.equal(record._key, '3');
  return { app, f3: students.f3 };
}

test('a Form 3 learner opens a Form 3 note from the home page and hears it read in its language', async () => {
  const { app, f3 } = await startAsForm3();
  try {
    const { page } = app;
    const notes = f3.assets_temp.notes;
    await goBack(app);
    await tap(app, '.home-notes', { leaves: true, wait: 1200 });
    assert.equal(await currentPageName(page), 'main-notes-page');
    assert.deepEqual(await textsOf(page, '#notes-subject-list li a.button'), Object.keys(notes));

    const english = Object.keys(notes).find((s) => notes[s][0].lang === 'en-US');
    const french = Object.keys(notes).find((s) => notes[s][0].lang === 'fr-FR');
    assert.ok(english && french, 'Form 3 has English and French notes');
    for (const [subject, more, lang] of [[english, 'READ MORE ...', 'en-US'], [french, 'LIRE PLUS ...', 'fr-FR']]) {
      await openRoute(app, `/notes/${subject}/`);
      const cards = await page.evaluate(() => [...document.querySelectorAll('.page-current #topic-list .card')].map((card) => [
        card.querySelector('.qeta-card-title h3').textContent,
        (card.querySelector('.card-content img')?.getAttribute('src') ?? 'no picture').slice(0, 26),
        card.querySelector('.card-footer a').textContent,
      ]));
      assert.deepEqual(cards, notes[subject].map((n) => [n.topic, n.img ? 'data:image/svg+xml;base64,' : 'no picture', more]), subject);

      const [note] = notes[subject];
      await tap(app, '#topic-list .card-footer a', { leaves: true, wait: 1500 });
      assert.equal(await currentPageName(page), 'detailed-notes-page');
      assert.deepEqual(await textsOf(page, '.topic-title'), [note.topic]);
      assert.ok(await page.locator('.page-current #notes-in-detail .qeta-note-text img[src^="data:image/svg+xml;base64,"]').count() > 0,
        `${subject}: the note's diagram is inline`);
      await listenToSpeech(page);
      await tap(app, '.read-me', { wait: 100 });
      const [[kind, text, spokenLang]] = await heard(page);
      assert.equal(kind, 'speak');
      assert.equal(spokenLang, lang, subject);
      // The topic, then (the card having a picture, no banner) the note's own first heading.
      const heading = note.text.match(/<h3>([^<]*)<\/h3>/)[1];
      assert.ok(text.startsWith(`${note.topic}. ${heading}.`), `${subject}: read from the topic on: ${text.slice(0, 80)}`);
      assert.ok(text.length > 500 && !text.includes('volume_low_fill'), `${subject}: the body is read, not the icon label`);
      await goBack(app);
    }
    assert.deepEqual(await openDialogs(page), []);
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});

test("the f3 profile's empty study lists show no subject and no notice", async () => {
  const { app } = await startAsForm3();
  try {
    const { page } = app;
    const record = await storeValue(page, 'userData');
    for (const section of ['videos', 'essays', 'structurals']) assert.deepEqual(record.assets_temp[section], [], section);
    // A class without notes stores them as an empty array too: the notes list is then empty.
    await page.evaluate((r) => setItem('userData', { ...r, assets_temp: { ...r.assets_temp, notes: [] } }), record);

    const lists = [
      ['/main-notes/', 'main-notes-page', '#notes-subject-list li'],
      ['/videos/', 'videos-page', '#notes-subject-list li'],
      ['/main-essays/', 'main-essays-page', '#essays-subject-list li'],
      ['/main-structurals/', 'main-structurals-page', '#structurals-subject-list li'],
    ];
    for (const [route, name, items] of lists) {
      await openRoute(app, route);
      assert.equal(await currentPageName(page), name);
      assert.equal(await page.locator(`.page-current ${items}`).count(), 0, route);
      assert.deepEqual(await openDialogs(page), [], `${route}: no notice`);
      await goBack(app);
    }
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});

// Each written kind opens from its home tile; every record is one folding item (none swallowed by
// another), reached through a subject name with a space in it.
const WRITTEN_KINDS = [
  { kind: 'structurals', tile: 'home-structurals', list: 'main-structurals-page' },
  { kind: 'essays', tile: 'home-essay', list: 'main-essays-page' },
];
for (const { kind, tile, list } of WRITTEN_KINDS) {
  test(`Form 5's ${kind} open from the home tile, under a subject name with a space`, async () => {
    const app = await startApp(server.url, newProfile());
    try {
      const { page } = app;
      const section = (await contentProfiles(page)).f5.assets_temp[kind];
      await dismissNotices(app);
      await openTile(app, tile, list);
      assert.deepEqual(await textsOf(page, `#${kind}-subject-list li a.button`), Object.keys(section));

      const subject = Object.keys(section).find((name) => name.includes(' '));
      assert.ok(subject, 'a shipped subject name holds a space');
      await tap(app, `#${kind}-subject-list li:nth-child(${Object.keys(section).indexOf(subject) + 1}) a.button`, { leaves: true, wait: 1500 });
      assert.deepEqual(await textsOf(page, '.subject-title'), [subject]);
      assert.equal(await page.locator(`.page-current #${kind}-placeholder li.accordion-item`).count(),
        section[subject].length, 'one folding item per record, none swallowed by another');
      if (kind === 'structurals') {
        assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('.page-current #structurals-placeholder .subject-identifier')].map((e) => e.id)),
          section[subject].map((r) => r.id));
      }
      await tap(app, '.accordion-item > .item-link', { nth: 0 });
      assert.equal(await page.locator('.page-current .accordion-item-opened').count(), 1);
      assert.deepEqual(await openDialogs(page), []);
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });
}
