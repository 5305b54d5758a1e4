// The shipped content database as the build writes it: it evaluates as a script defining
// `students`, each profile line is ASCII JSON, the profiles have the shipped shape, and the study
// material meets the shipped volumes. Runs after the build (a missing db.js fails every case).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import vm from 'node:vm';

/** Fails naming the subjects of `wanted` missing from `found` (a subject may gain a kind later). */
function assertHolds(found, wanted, what) {
  assert.deepEqual(wanted.filter((subject) => !found.includes(subject)), [], `${what}: subjects with fewer than 8`);
}

const root = resolve(import.meta.dirname, '../..');
const buildDir = resolve(root, process.env.QETA_BUILD_DIR ?? 'build/release');
const dbPath = resolve(buildDir, 'gen/assets/js/db.js');
if (!existsSync(dbPath)) throw new Error(`${dbPath} is not built (build the content_db target first)`);

const text = readFileSync(dbPath, 'latin1');
const lines = text.split('\r\n');
const profileLines = lines.filter((line) => /^\tf\d+: /.test(line));
const parsed = Object.fromEntries(
  profileLines.map((line) => {
    const colon = line.indexOf(': ');
    return [line.slice(1, colon), line.slice(colon + 2, -1)];
  }),
);
const profiles = () => Object.entries(parsed).map(([key, json]) => [key, JSON.parse(json)]);

const USER_FIELDS = ['_key', 'name', 'email', 'number', 'class', 'subjects', 'class_memo', 'class_public',
  'gender', 'gender_public', 'system', 'system_public', 'max', 'country_name', 'zip', 'start', 'digits',
  'currency', 'pub_name', 'pub_shop', 'pub_city', 'pub_town', 'pub_region', 'amount', 'contact'];
const SUBJECT_FIELDS = ['id', 'name', 'subject_forum', 'username', 'subject_id', 'subject_name', 'class_topic',
  'subject_topics', 'subject_mcqs', 'subject_notes', 'subject_structural', 'subject_essay', 'subject_videos',
  'category', 'admin_contact', 'admin_email', 'admin_portfolio', 'admin_pub'];
const SHORT_SUBJECT_FIELDS = ['id', 'name', 'subject_forum', 'username', 'category', 'admin_contact',
  'admin_email', 'admin_portfolio', 'admin_pub'];
const QUESTION_FIELDS = ['question_id', 'category', 'topic', 'class', '_class', 'subject', 'topic_arr',
  'question', 'answers', 'explanation', 'lang', 'img'];

const VOID_ELEMENTS = new Set(['br', 'img', 'hr', 'wbr']);

/**
 * The first element a fragment leaves open or closes out of turn, or null. A written-practice
 * record is placed inside one folding item; markup it leaves open would swallow the items after it.
 * @param {string} html
 */
function unclosedTag(html) {
  const open = [];
  for (const [, slash, name] of html.matchAll(/<(\/?)([a-zA-Z][a-zA-Z0-9]*)\b[^>]*>/g)) {
    const tag = name.toLowerCase();
    if (VOID_ELEMENTS.has(tag)) continue;
    if (!slash) open.push(tag);
    else if (open.pop() !== tag) return `</${tag}>`;
  }
  return open.length ? `<${open.pop()}>` : null;
}

test('the file evaluates as a script defining students with f3, f5, f7 in order', () => {
  const context = {};
  vm.runInNewContext(`${text}\n;globalThis.__students = students;`, context, { filename: 'db.js' });
  const students = context.__students;
  assert.deepEqual(Object.keys(students), ['f3', 'f5', 'f7']);
  for (const [key, profile] of profiles()) {
    assert.deepEqual(JSON.parse(JSON.stringify(students[key])), profile, `${key}: script and JSON agree`);
  }
});

test('the layout: CR LF lines, tab lines, one ASCII JSON line per profile, the trailing comment', () => {
  assert.ok(!/\r(?!\n)|(?<!\r)\n/.test(text), 'every line ends in CR LF');
  assert.equal(lines[0], 'const students = {');
  assert.deepEqual([lines[1], lines[3], lines[5], lines[7], lines[8]], ['\t', '\t', '\t', '\t', '\t']);
  assert.deepEqual([2, 4, 6].map((i) => lines[i].slice(0, 5)), ['\tf3: ', '\tf5: ', '\tf7: ']);
  assert.equal(lines[9], '}');
  assert.equal(lines[10], '/*');
  assert.ok(lines.slice(11).includes('*/'));
  for (const line of profileLines) {
    assert.ok(line.endsWith(','));
    assert.ok(/^[\x00-\x7f]*$/.test(line), 'ASCII only');
    assert.ok(!/(?<!\\)\//.test(line.replace(/\\\\/g, '')), 'every "/" escaped');
  }
  for (const [key, json] of Object.entries(parsed)) assert.doesNotThrow(() => JSON.parse(json), key);
});

test('each profile has the shipped shape', () => {
  const all = profiles();
  for (const [key, p] of all) {
    assert.deepEqual(Object.keys(p), ['_key', 'user', 'assets_temp', 'assets_perm', 'imgs'], key);
    assert.equal(`f${p._key}`, key);
    assert.deepEqual(Object.keys(p.user), USER_FIELDS, `${key} user fields`);
    assert.ok(Object.values(p.user).every((v) => typeof v === 'string'), `${key}: user values are strings`);
    assert.equal(p.user._key, p._key);
    assert.equal(p.user.max, '50');
    assert.match(p.user.zip, /^\+\d{3}$/);
    assert.match(p.user.contact, /^\d{9}$/);
    for (const list of ['pub_name', 'pub_shop', 'pub_town', 'pub_region']) {
      assert.ok(p.user[list].split(',').length >= 2, `${key}: ${list} offers a choice`);
    }
    const t = p.assets_temp;
    assert.deepEqual(Object.keys(t), ['subjects', 'notices', 'mcqs', 'notes', 'structurals', 'essays', 'videos']);
    // No class ships a video until one with a citable identifier, title and channel is chosen.
    assert.deepEqual(t.videos, [], `${key}: no videos`);
    assert.equal(t.notices.length, 2);
    const fields = key === 'f3' ? SHORT_SUBJECT_FIELDS : SUBJECT_FIELDS;
    for (const s of t.subjects) assert.deepEqual(Object.keys(s), fields, `${key} ${s.name}`);
    // A subject not taught at the class's level has neither a record nor an identifier.
    const ids = JSON.parse(p.user.subjects);
    const recorded = new Set(t.subjects.map((s) => s.id));
    assert.deepEqual(ids.filter((id) => recorded.has(id)).sort(), [...recorded].sort(), `${key}: user.subjects lists every subject record`);
    assert.equal(ids.filter((id) => !recorded.has(id)).length, 1, `${key}: exactly one identifier has no record`);
    assert.deepEqual(Object.keys(p.assets_perm), ['dictionary', 'partners', 'careers', 'tips', 'faqs', 'professions']);
    assert.deepEqual(p.assets_perm, all[0][1].assets_perm, `${key}: assets_perm as in f3`);
  }
  const byKey = Object.fromEntries(all);
  assert.deepEqual([byKey.f3._key, byKey.f3.user.class], ['3', '5']);
});

test('questions, notes and pictures are well formed and resolve', () => {
  for (const [key, p] of profiles()) {
    const names = new Set(p.imgs.map((i) => i.name));
    assert.equal(names.size, p.imgs.length, `${key}: picture names unique`);
    for (const i of p.imgs) assert.match(i.file, /^data:image\/(svg\+xml|png|jpg);base64,[A-Za-z0-9+/]+=*$/);
    const subjectNames = new Set(p.assets_temp.subjects.map((s) => s.name));
    for (const [subject, questions] of Object.entries(p.assets_temp.mcqs)) {
      assert.ok(subjectNames.has(subject), `${key}: ${subject} has a subject record`);
      const ids = new Set();
      for (const q of questions) {
        const where = `${key} ${subject} question ${q.question_id}`;
        assert.deepEqual(Object.keys(q), QUESTION_FIELDS, where);
        assert.ok(!ids.has(q.question_id), `${where}: id unique in its subject`);
        ids.add(q.question_id);
        assert.equal(q.subject[1], subject);
        assert.equal(q._class, p._key);
        assert.ok(Array.isArray(JSON.parse(q.class)));
        assert.deepEqual(Object.keys(q.answers), ['a', 'b', 'c', 'd']);
        assert.ok(q.answers.a && q.answers.b, `${where}: a and b are present`);
        const offered = Object.values(q.answers).filter((c) => c !== null);
        assert.equal(new Set(offered).size, offered.length, `${where}: choices differ`);
        assert.ok(['en-US', 'fr-FR'].includes(q.lang));
        if (q.img !== null) assert.ok(names.has(q.img), `${where}: picture ${q.img} resolves`);
      }
    }
    for (const [subject, notes] of Object.entries(Array.isArray(p.assets_temp.notes) ? {} : p.assets_temp.notes)) {
      const ids = notes.map((n) => n.id);
      assert.equal(new Set(ids).size, ids.length, `${key} ${subject}: no note listed twice`);
      for (const n of notes) {
        assert.equal(n.subject, subject);
        assert.ok(n.text.length >= 500, `${key} ${subject} note ${n.id} has lesson text`);
        assert.match(n.text, /<h[1-6][\s>]/, `${key} ${subject} note ${n.id} has headings`);
        assert.match(n.text, /<(ul|ol)[\s>]/, `${key} ${subject} note ${n.id} has a list`);
        if (n.img !== null) assert.ok(names.has(n.img), `${key} ${subject} note ${n.id}: picture resolves`);
        assert.ok(!/src=["']@/.test(n.text), 'inline pictures were inlined');
      }
    }
    // The written-practice pages insert records as they stand: a placeholder would reach the learner raw.
    const kinds = [['structurals', ['id', 'content', 'response']], ['essays', ['content', 'response']]];
    for (const [kind, fields] of kinds) {
      const section = p.assets_temp[kind];
      if (Array.isArray(section)) {
        assert.deepEqual(section, [], `${key} ${kind}: an empty section is []`);
        continue;
      }
      for (const [subject, records] of Object.entries(section)) {
        const where = `${key} ${kind} ${subject}`;
        assert.ok(subjectNames.has(subject), `${where}: has a subject record`);
        assert.ok(records.length > 0, `${where}: a listed subject has records`);
        for (const [i, r] of records.entries()) {
          assert.deepEqual(Object.keys(r), fields, `${where} #${i + 1}`);
          for (const field of ['content', 'response']) {
            assert.ok(typeof r[field] === 'string' && r[field].trim() !== '', `${where} #${i + 1}: ${field}`);
            assert.ok(!/_(name|town|shop|currency|city|region)_/.test(r[field]), `${where} #${i + 1}: ${field} holds a placeholder`);
            assert.equal(unclosedTag(r[field]), null, `${where} #${i + 1}: ${field} closes what it opens`);
          }
        }
        if (kind === 'structurals') {
          const ids = records.map((r) => r.id);
          assert.ok(ids.every((id) => /^\d+$/.test(id)), `${where}: ids are digits`);
          assert.equal(new Set(ids).size, ids.length, `${where}: ids unique`);
        }
      }
    }
  }
});

test('the study material meets the shipped volumes', () => {
  for (const [key, p] of profiles()) {
    const mcqs = Object.entries(p.assets_temp.mcqs);
    const full = mcqs.filter(([, qs]) => qs.length >= 40 && new Set(qs.flatMap((q) => q.topic_arr.map((t) => t.id))).size >= 4);
    assert.ok(full.length >= 10, `${key}: ${full.length} subjects with >= 40 questions over >= 4 topics`);
    if (key === 'f3' || key === 'f5' || key === 'f7') {
      // Forms 3, 5 and 7 carry a school year's practice: 120 questions a subject, at least 10 in every topic.
      for (const [subject, qs] of mcqs) {
        assert.ok(qs.length >= 120, `${key} ${subject}: ${qs.length} questions, 120 wanted`);
        const perTopic = new Map();
        for (const q of qs) for (const t of q.topic_arr) perTopic.set(t.name, (perTopic.get(t.name) ?? 0) + 1);
        for (const [topic, n] of perTopic) assert.ok(n >= 10, `${key} ${subject} ${topic}: ${n} questions, 10 wanted`);
      }
    }
    const questions = mcqs.flatMap(([, qs]) => qs);
    const count = (pred) => questions.filter(pred).length;
    const checks = [
      ['"Title: Subtitle" topic names', count((q) => q.topic_arr.some((t) => t.name.includes(':'))) > 0],
      ['past-paper categories', count((q) => q.category !== null) > 0],
      ['three-choice questions', count((q) => q.answers.c !== null && q.answers.d === null) > 0],
      ['questions with pictures', count((q) => q.img !== null) > 0],
      ['explanations for most', count((q) => q.explanation !== null) > questions.length / 2],
      ['French questions', count((q) => q.lang === 'fr-FR') > 0],
      ['placeholders in stems', count((q) => /_(name|town|shop|currency)_/.test(q.question)) > 0],
      ['SVG pictures', p.imgs.some((i) => i.file.startsWith('data:image/svg+xml;base64,'))],
    ];
    for (const [what, ok] of checks) assert.ok(ok, `${key}: ${what}`);
    // Every class has lesson notes, Form 3 (with its short subject records) included.
    for (const [subject] of mcqs) {
      const notes = p.assets_temp.notes[subject] ?? [];
      assert.ok(notes.length >= 3, `${key} ${subject}: ${notes.length} notes, 3 wanted`);
    }
    const notes = Object.values(p.assets_temp.notes).flat();
    assert.ok(notes.some((n) => /<img[^>]+src="data:image\//.test(n.text)), `${key}: notes with diagrams`);
  }
  // Form 7 writes each kind its A Level papers set: essays where a paper asks for them, structured
  // questions where one does, at least 8 of each.
  const f7 = Object.fromEntries(profiles()).f7.assets_temp;
  const withEight = (section) => Object.entries(f7[section]).filter(([, r]) => r.length >= 8).map(([s]) => s).sort();
  assertHolds(withEight('structurals'), ['Biology', 'Chemistry', 'Computer Science', 'Economics', 'English Language',
    'French', 'Further Mathematics', 'Geography', 'Literature in English', 'Mathematics', 'Physics', 'Religious Studies'],
    'Form 7 structured questions');
  assertHolds(withEight('essays'), ['Biology', 'Economics', 'English Language', 'French', 'Geography', 'History',
    'Literature in English', 'Religious Studies'], 'Form 7 essays');
  // Form 5 likewise for its O Level papers: structured questions in every subject with questions,
  // essays except in Computer Science, Mathematics and Physics, whose papers set none.
  const f5 = Object.fromEntries(profiles()).f5.assets_temp;
  const f5WithEight = (section) => Object.entries(f5[section]).filter(([, r]) => r.length >= 8).map(([s]) => s).sort();
  assertHolds(f5WithEight('structurals'), ['Biology', 'Chemistry', 'Computer Science', 'Economics', 'English Language',
    'French', 'Geography', 'History', 'Literature in English', 'Mathematics', 'Physics', 'Religious Studies',
    'Citizenship Education'], 'Form 5 structured questions');
  assertHolds(f5WithEight('essays'), ['Biology', 'Chemistry', 'Economics', 'English Language', 'French', 'Geography',
    'History', 'Literature in English', 'Religious Studies', 'Citizenship Education'], 'Form 5 essays');
  const perm = profiles()[0][1].assets_perm;
  assert.ok(perm.dictionary.length >= 300, `${perm.dictionary.length} dictionary entries`);
  assert.deepEqual(
    ['careers', 'professions', 'tips', 'faqs', 'partners'].map((s) => perm[s].length),
    [12, 12, 8, 5, 2],
  );
  assert.ok(perm.partners.some((x) => x.lang === 'fr-FR'), 'a French partner');
  assert.ok(perm.professions.some((x) => x.institutions.some((i) => typeof i === 'string')), 'plain-string institutions');
  assert.ok(perm.faqs.some((x) => /<[a-z]/.test(x.faq_answer)), 'FAQ answers with markup');
});
