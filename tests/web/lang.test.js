// The interface-string table: language choice, placeholder filling and the English and French
// texts.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { languageOf, fillPlaceholders, translate, stringKeys } from '../../web/lib/lang.js';
import { STRING_ROWS } from '../../web/lib/strings.js';

test('the language is the exact two-letter code of the tag, English unless it is fr', () => {
  const cases = [
    ['fr-CA', 'fr'], ['fr', 'fr'], ['fr-FR', 'fr'], ['en-US', 'en'], ['de-DE', 'en'],
    ['EN-us', 'en'], ['FR-fr', 'en'], ['', 'en'], [undefined, 'en'], [null, 'en'], ['C', 'en'],
  ];
  for (const [tag, expected] of cases) assert.equal(languageOf(tag), expected, `tag ${tag}`);
});

test('placeholders take the values in order and show null when a value is missing', () => {
  assert.equal(fillPlaceholders('${a}-${b}-${c}', ['x', 0, null]), 'x-0-null');
  assert.equal(translate('correct_answer', 'en-US'), 'Nice one! You scored null');
  assert.equal(translate('correct_answer', 'fr-CA', [7]), 'Bien joué ! Vous avez obtenu 7');
  assert.equal(translate('student_greeting', 'en', ['Good morning', 'Ada']), 'Good morning Ada!');
});

test("values are text: their markup is escaped, the string's own markup stays", () => {
  const cases = [
    ['stats_intro_test', [3, '<img src=x onerror=alert(1)>', 'A & B'], /&lt;img src=x onerror=alert\(1\)&gt;/, '<img'],
    ['welcome', ['Ada', 'x', 'y', '+1"><script>', '5'], /href="tel:\+1&quot;&gt;&lt;script&gt;5"/, '<script>'],
    ['err_email_exists', ["o'neil@example.org"], /<b>o&#39;neil@example\.org<\/b>/, "'"],
  ];
  for (const [key, values, shows, never] of cases) {
    const text = translate(key, 'en', values);
    assert.match(text, shows, key);
    assert.ok(!text.includes(never), `${key} keeps no raw ${never}`);
  }
  assert.match(translate('stats_intro_test', 'en', [3, 'a', 'A & B']), /A &amp; B/);
});

test('welcome links the dialling code and the number written together', () => {
  const text = translate('welcome', 'en', ['Ada', 'Form 5', 'General', '+388', '655010203']);
  assert.match(text, /<a href="tel:\+388655010203">\+388655010203<\/a>/);
  assert.match(text, /^Welcome <b>Ada<\/b> to <b>Form 5<\/b> in the <b>General<\/b> Educational system\./);
});

test('an unknown key gives undefined, never an error', () => {
  assert.equal(translate('no_such_key', 'en'), undefined);
  assert.equal(translate('', 'fr'), undefined);
});

test('the table holds 226 distinct keys, each with an English and a French text', () => {
  const keys = stringKeys();
  assert.equal(keys.length, 226);
  assert.equal(new Set(keys).size, 226);
  for (const [key, en, fr] of STRING_ROWS) {
    assert.ok(en.length > 0 && fr.length > 0, key);
  }
});

test('French texts use the same placeholders as English ones', () => {
  // add_class_notice's French text is a heading without the account name, as shipped.
  const shippedWithout = new Set(['add_class_notice']);
  const marks = (text) => [...new Set(text.match(/\$\{[a-e]\}/g) || [])].sort().join();
  for (const [key, en, fr] of STRING_ROWS) {
    if (shippedWithout.has(key)) continue;
    assert.equal(marks(fr), marks(en), key);
  }
});

test('telling rows keep the texts other screens rely on', () => {
  const rows = [
    ['morning_greet', 'Good morning', 'Bonjour'],
    ['afternoon_greet', 'Good afternoon', 'Bon après-midi'],
    ['evening_greet', 'Good evening', 'Bonsoir'],
    ['no_content', 'No Content!', 'Pas de contenu!'],
    ['online', 'You are online!', 'Vous êtes en ligne'],
    ['err_internet', 'Internet connection error!', 'Erreur de connexion'],
    ['switch_user', 'Qeta Zudadir Users', undefined],
    ['switch_user_msg', 'You are about to switch users, we will make this fast and easy for you.', undefined],
    ['success', '<span style="color:#4caf50">CONGRATULATIONS!!!</span>', '<span style="color:#4caf50">FELICITATIONS!!!</span>'],
    ['start_brain_teaser', 'Start Teaser', 'Commencer la partie'],
    ['career_options', 'CLICK HERE', 'CLIQUER ICI'],
    ['teacher_title', 'Tr. ', undefined],
  ];
  for (const [key, en, fr] of rows) {
    assert.equal(translate(key, 'en'), en, key);
    if (fr !== undefined) assert.equal(translate(key, 'fr'), fr, key);
  }
});

test('the home tiles cut to 12 characters read as the shipped labels', () => {
  const cut = (key, tag) => translate(key, tag).slice(0, 12);
  assert.deepEqual(['teacher', 'learning_tips', 'home_games', 'home_structurals'].map((k) => cut(k, 'fr')),
    ['TUTEURS ENLI', "CONSEILS D'A", 'JEUX EDUCATI', 'QUESTION-REP']);
  assert.deepEqual(['teacher', 'learning_tips', 'home_games'].map((k) => cut(k, 'en')),
    ['ONLINE TUTOR', 'LEARNING TIP', 'BRAIN TEASER']);
});
