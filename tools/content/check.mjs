#!/usr/bin/env node
// Content check: reads the compiled content database (the file a learner gets) and prints, per class
// and subject, what an author needs to see before shipping: how many questions, which topics are too
// small for a topic quiz, whether the right answer gives itself away by its length, near-duplicate
// questions, and how many notes, essays and structural questions there are.
//
//   node tools/content/check.mjs [--db FILE] [--details] [--strict]
//
// --details lists the questions behind every count; --strict exits with status 1 when a target is
// missed. This is a report on the content, not a test: the test command does not run it.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

export const TARGETS = {
  questions: 120, // multiple-choice questions per subject and class
  topicQuestions: 10, // a topic quiz takes 10 questions
  longestShare: 0.3, // share of questions whose right answer is the longest choice
  tellRatio: 1.5, // right answer at least this many times as long as every other choice
  similarity: 0.8, // normalised stem + answer similarity that counts as a near-duplicate
  rewordedSimilarity: 0.6, // content-word overlap of two asks with the same right answer
};

const ENTITIES = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'", nbsp: ' ', times: '×', minus: '−', deg: '°' };

/** The text a learner sees: tags dropped, entities decoded, white space collapsed. */
export function visibleText(html) {
  if (html === null || html === undefined) return '';
  return String(html)
    .replace(/<[^>]*>/g, '')
    .replace(/&#x([0-9a-f]+);/gi, (_, hex) => String.fromCodePoint(parseInt(hex, 16)))
    .replace(/&#(\d+);/g, (_, dec) => String.fromCodePoint(Number(dec)))
    .replace(/&([a-z]+);/gi, (whole, name) => ENTITIES[name.toLowerCase()] ?? whole)
    .replace(/\s+/g, ' ')
    .trim();
}

/** Length in characters (code points) of a choice as shown. */
export const choiceLength = (html) => [...visibleText(html)].length;

/**
 * How the right answer (always `a`) compares in length with the other offered choices:
 * `longest` when it is strictly longer than each of them, `tell` when it is at least
 * `TARGETS.tellRatio` times as long as each of them.
 */
export function lengthTells(answers) {
  const right = choiceLength(answers.a);
  const others = ['b', 'c', 'd'].filter((k) => answers[k] !== null && answers[k] !== undefined).map((k) => choiceLength(answers[k]));
  if (others.length === 0) return { longest: false, tell: false };
  const longestOther = Math.max(...others);
  return { longest: right > longestOther, tell: right >= TARGETS.tellRatio * longestOther };
}

/** Words of a text in lower case, accents folded, punctuation dropped. */
export function normalisedWords(text) {
  return visibleText(text)
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, ' ')
    .trim()
    .split(' ')
    .filter(Boolean);
}

function shingles(words) {
  const set = new Set();
  if (words.length < 3) {
    set.add(words.join(' '));
    return set;
  }
  for (let i = 0; i + 3 <= words.length; i += 1) set.add(`${words[i]} ${words[i + 1]} ${words[i + 2]}`);
  return set;
}

/** Dice coefficient of the word-trigram sets of two texts (1 = the same wording). */
export function similarity(left, right) {
  const a = shingles(normalisedWords(left));
  const b = shingles(normalisedWords(right));
  if (a.size === 0 && b.size === 0) return 1;
  let shared = 0;
  for (const s of a) if (b.has(s)) shared += 1;
  return (2 * shared) / (a.size + b.size);
}

/**
 * The texts two questions are compared on: the whole stem with the right answer, and the ask
 * alone (the stem's last paragraph) with the right answer. Questions on one shared passage
 * share most of their stem; they are near-duplicates only when they also ask the same thing.
 */
function comparedTexts(q) {
  const paragraphs = String(q.question).split(/<p[\s>]/i).map(visibleText).filter(Boolean);
  const ask = paragraphs.length ? paragraphs[paragraphs.length - 1] : q.question;
  return [`${q.question} ${q.answers.a}`, `${ask} ${q.answers.a}`];
}

function dice(a, b) {
  // The coefficient cannot reach the threshold when the sizes differ too much: skip the count.
  if ((2 * Math.min(a.size, b.size)) / (a.size + b.size) < TARGETS.similarity) return 0;
  let shared = 0;
  for (const s of a) if (b.has(s)) shared += 1;
  return a.size + b.size === 0 ? 1 : (2 * shared) / (a.size + b.size);
}

const STOP_WORDS = new Set(('a an and are as at be by does do for from has have how in into is it its of on or the '
  + 'this that to was were what when which who why with a au aux de des du en est et il la le les un une que qui quel '
  + 'quelle quels quelles se sa son ses').split(' '));

/** The content words of a text, as a set. */
const contentWords = (text) => new Set(normalisedWords(text).filter((w) => !STOP_WORDS.has(w)));

/**
 * Pairs of questions of one class that ask the same thing: their stems, asks and right answers
 * are nearly the same wording, or they have the same right answer and asks that share most of
 * their content words (a reworded copy: "Which gas is produced when ..." and "Which gas is given
 * off when ...").
 */
export function nearDuplicates(questions) {
  const prepared = questions.map((q) => {
    const [whole, ask] = comparedTexts(q);
    return {
      q,
      sets: [whole, ask].map((t) => shingles(normalisedWords(t))),
      answer: normalisedWords(q.answers.a).join(' '),
      askWords: contentWords(ask.slice(0, ask.length - String(q.answers.a).length)),
    };
  });
  const pairs = [];
  for (let i = 0; i < prepared.length; i += 1) {
    for (let j = i + 1; j < prepared.length; j += 1) {
      const [x, y] = [prepared[i], prepared[j]];
      const whole = dice(x.sets[0], y.sets[0]);
      const ask = whole >= TARGETS.similarity ? dice(x.sets[1], y.sets[1]) : 0;
      let score = Math.min(whole, ask);
      if (score < TARGETS.similarity && x.answer === y.answer && x.answer !== '') {
        score = Math.max(score, diceOf(x.askWords, y.askWords));
        if (score < TARGETS.rewordedSimilarity) continue;
      } else if (score < TARGETS.similarity) continue;
      pairs.push([x.q, y.q, score]);
    }
  }
  return pairs;
}

/** Dice coefficient of two sets, counted in full. */
function diceOf(a, b) {
  if (a.size + b.size === 0) return 1;
  let shared = 0;
  for (const s of a) if (b.has(s)) shared += 1;
  return (2 * shared) / (a.size + b.size);
}

/** The class profiles of a db.js text, by key, in stored order. */
export function readProfiles(text) {
  const profiles = {};
  for (const line of text.split(/\r?\n/)) {
    const match = /^\t(f\d+): (.*),$/.exec(line);
    if (match) profiles[match[1]] = JSON.parse(match[2]);
  }
  if (Object.keys(profiles).length === 0) throw new Error('no class profile found (is this a db.js?)');
  return profiles;
}

const section = (temp, name) => (temp[name] && !Array.isArray(temp[name]) ? temp[name] : {});
const qid = (q) => `${q.subject[1]} #${q.question_id}`;

/** One row per subject of a class profile, with the questions behind each count. */
export function checkProfile(profile) {
  const temp = profile.assets_temp;
  const mcqs = section(temp, 'mcqs');
  const all = Object.values(mcqs).flat();
  const duplicates = nearDuplicates(all);
  const names = [...new Set([...temp.subjects.map((s) => s.name), ...Object.keys(mcqs)])];
  return names.map((name) => {
    const questions = mcqs[name] ?? [];
    const topics = new Map();
    for (const q of questions) for (const t of q.topic_arr) topics.set(t.name, (topics.get(t.name) ?? 0) + 1);
    const longest = [];
    const tells = [];
    for (const q of questions) {
      const { longest: isLongest, tell } = lengthTells(q.answers);
      if (isLongest) longest.push(q);
      if (tell) tells.push(q);
    }
    const dupPairs = duplicates.filter(([a, b]) => a.subject[1] === name || b.subject[1] === name);
    const dupQuestions = new Set(dupPairs.flatMap(([a, b]) => [a, b].filter((q) => q.subject[1] === name)));
    return {
      subject: name,
      questions: questions.length,
      smallTopics: [...topics].filter(([, n]) => n < TARGETS.topicQuestions),
      topics: topics.size,
      longest,
      tells,
      duplicates: dupPairs,
      duplicateCount: dupQuestions.size,
      notes: (section(temp, 'notes')[name] ?? []).length,
      essays: (section(temp, 'essays')[name] ?? []).length,
      structurals: (section(temp, 'structurals')[name] ?? []).length,
      videos: (section(temp, 'videos')[name] ?? []).length,
    };
  });
}

const percent = (part, whole) => (whole === 0 ? '-' : `${Math.round((100 * part) / whole)} %`);

/** Whether a row misses a target (a subject without questions is reported, not failed). */
export function missedTargets(row) {
  if (row.questions === 0) return [];
  const missed = [];
  if (row.questions < TARGETS.questions) missed.push('questions');
  if (row.smallTopics.length > 0) missed.push('topics');
  if (row.longest.length > TARGETS.longestShare * row.questions) missed.push('longest');
  if (row.tells.length > 0) missed.push('tells');
  if (row.duplicateCount > 0) missed.push('duplicates');
  return missed;
}

export function formatReport(profiles, { details = false } = {}) {
  const out = [];
  for (const [key, profile] of Object.entries(profiles)) {
    const rows = checkProfile(profile);
    out.push(`## ${key} (${profile.user.name})`, '');
    out.push('| subject | questions | topics < 10 q. | right = longest | right >= 1.5x others | near-duplicates | notes | essays | structurals | videos |');
    out.push('|---|---|---|---|---|---|---|---|---|---|');
    const total = { questions: 0, longest: 0, tells: 0 };
    for (const r of rows) {
      total.questions += r.questions;
      total.longest += r.longest.length;
      total.tells += r.tells.length;
      out.push(`| ${r.subject} | ${r.questions} | ${r.smallTopics.length} of ${r.topics} | ${r.longest.length} (${percent(r.longest.length, r.questions)}) | ${r.tells.length} | ${r.duplicateCount} | ${r.notes} | ${r.essays} | ${r.structurals} | ${r.videos} |`);
    }
    out.push(`| **all** | ${total.questions} | | ${total.longest} (${percent(total.longest, total.questions)}) | ${total.tells} | | | | | |`, '');
    if (details) {
      for (const r of rows) {
        const lines = [];
        if (r.smallTopics.length) lines.push(`- topics under ${TARGETS.topicQuestions}: ${r.smallTopics.map(([t, n]) => `${t} (${n})`).join('; ')}`);
        if (r.longest.length) lines.push(`- right answer longest: ${r.longest.map((q) => q.question_id).join(', ')}`);
        if (r.tells.length) lines.push(`- right answer >= ${TARGETS.tellRatio}x: ${r.tells.map((q) => q.question_id).join(', ')}`);
        for (const [a, b, score] of r.duplicates) lines.push(`- near-duplicates (${score.toFixed(2)}): ${qid(a)} and ${qid(b)}`);
        if (lines.length) out.push(`### ${key} ${r.subject}`, '', ...lines, '');
      }
    }
  }
  out.push(`Targets: at least ${TARGETS.questions} questions a subject, ${TARGETS.topicQuestions} a topic; right answer the longest choice in at most ${Math.round(TARGETS.longestShare * 100)} %, never >= ${TARGETS.tellRatio}x every other choice; no near-duplicates within a class (stem, ask and right answer alike: word-trigram similarity >= ${TARGETS.similarity}; or the same right answer and asks sharing >= ${TARGETS.rewordedSimilarity} of their content words). Lengths are of the text as shown (tags dropped, entities decoded).`);
  return out.join('\n');
}

function main(argv) {
  let db = 'build/release/gen/assets/js/db.js';
  let details = false;
  let strict = false;
  for (let i = 0; i < argv.length; i += 1) {
    const arg = argv[i];
    if (arg === '--db' && i + 1 < argv.length) db = argv[(i += 1)];
    else if (arg === '--details') details = true;
    else if (arg === '--strict') strict = true;
    else {
      process.stderr.write(`check: unknown argument "${arg}"\nusage: node tools/content/check.mjs [--db FILE] [--details] [--strict]\n`);
      return 2;
    }
  }
  let profiles;
  try {
    profiles = readProfiles(readFileSync(resolve(db), 'latin1'));
  } catch (error) {
    process.stderr.write(`check: ${db}: ${error.message}\n`);
    return 2;
  }
  process.stdout.write(`${formatReport(profiles, { details })}\n`);
  if (!strict) return 0;
  const missed = Object.entries(profiles).flatMap(([key, p]) =>
    checkProfile(p).flatMap((r) => missedTargets(r).map((what) => `${key} ${r.subject}: ${what}`)));
  if (missed.length) process.stderr.write(`check: ${missed.length} target(s) missed:\n${missed.join('\n')}\n`);
  return missed.length ? 1 : 0;
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? '').href) process.exitCode = main(process.argv.slice(2));
