// The interface follows the web view's language: French for any fr tag, English otherwise.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, newProfile, startApp } from './harness.js';
import { settle, homeScreen } from './steps.js';

let server;
before(async () => { server = await startServer(); });
after(() => server?.close());

const cases = [
  {
    locale: 'fr-CA',
    labels: { 'home-teacher': 'TUTEURS ENLI', 'home-learning-tips': "CONSEILS D'A", 'home-games': 'JEUX EDUCATI',
      'home-structurals': 'QUESTION-REP', 'home-essay': 'RÉDACTIONS', 'home-notes': 'COURS', 'home-mcqs': 'QCM', 'home-news': 'Actualités',
      'home-subjects': 'MY SUBJECTS', 'home-results': 'RESULTS', 'home-settings': 'PARAMÈTRES' },
    greetings: ['Bonjour', 'Bon après-midi', 'Bonsoir'],
    school: 'Choisissez votre école',
    namePlaceholder: 'Votre nom',
  },
  {
    locale: 'de-DE',
    labels: { 'home-teacher': 'ONLINE TUTOR', 'home-learning-tips': 'LEARNING TIP', 'home-games': 'BRAIN TEASER',
      'home-structurals': 'STRUCTURALS', 'home-essay': 'ESSAYS', 'home-notes': 'NOTES', 'home-mcqs': 'MCQs', 'home-news': 'News',
      'home-subjects': 'MY SUBJECTS', 'home-results': 'RESULTS', 'home-settings': 'SETTINGS' },
    greetings: ['Good morning', 'Good afternoon', 'Good evening'],
    school: 'Choose Your School',
    namePlaceholder: 'Your Name',
  },
];

for (const expected of cases) {
  test(`a ${expected.locale} web view labels the home page and greets by the clock`, async () => {
    const app = await startApp(server.url, newProfile({ locale: expected.locale }), { time: new Date(2026, 11, 16, 11, 59, 0) });
    try {
      const { page } = app;
      await settle(app, 600);
      const home = await homeScreen(page);
      assert.deepEqual(home.labels, expected.labels);
      assert.equal(await page.$eval('.input-school option', (o) => o.textContent), expected.school);
      assert.equal(await page.$eval('.input-name', (i) => i.placeholder), expected.namePlaceholder);

      const greetingsAt = [];
      greetingsAt.push(await page.evaluate(() => greetings()));
      await app.advance(60 * 1000); // 12:00
      greetingsAt.push(await page.evaluate(() => greetings()));
      await app.advance(6 * 3600 * 1000); // 18:00
      greetingsAt.push(await page.evaluate(() => greetings()));
      assert.deepEqual(greetingsAt, expected.greetings);
    } finally {
      await app.close();
    }
  });
}
