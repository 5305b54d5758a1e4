// The review schedule: the spaced-repetition rule, replaying a score list, the questions of a
// review, the due count and merging a schedule from another computer.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  REVIEW_TOPIC, REVIEW_FORMAT, addDays, dayText, foldAttempt, scheduleFromScores, currentSchedule,
  readSchedule, questionsForReview, dueCount, mergeReviewSchedules, reviewScheduleKey, emptySchedule,
} from '../../web/lib/review-schedule.js';
import { shuffle } from '../../web/lib/question-selection.js';

/** Local noon of a day in December 2026 (the 16th is day 0). */
const at = (day, hour = 12) => new Date(2026, 11, 16 + day, hour).getTime();
const day = (n) => dayText(at(n));

/** An attempt of subject Biology on day d: right and wrong question ids. */
function attempt(d, { right = [], wrong = [], blank = [], topic = 'Cells', subject = 'Biology', hour = 12 } = {}) {
  return {
    _numerical_order: 1,
    _date: at(d, hour),
    subject,
    topic,
    report: {
      correct: right,
      wrong: [...wrong.map((qn_id) => ({ qn_id, u_ans: 'b' })), ...blank.map((qn_id) => ({ qn_id }))],
      qns: [...right, ...wrong, ...blank],
      percentage: '0.00',
    },
  };
}
const review = (d, answers) => attempt(d, { ...answers, topic: REVIEW_TOPIC });
const entryOf = (schedule, id, subject = 'Biology') => schedule.items.find((i) => i.qn_id === id && i.subject === subject);

test('day texts count calendar days, across month ends and clock changes', () => {
  assert.equal(dayText(new Date(2026, 0, 5, 23, 59).getTime()), '2026-01-05');
  for (const [from, n, to] of [
    ['2026-12-16', 1, '2026-12-17'],
    ['2026-12-31', 1, '2027-01-01'],
    ['2028-02-28', 1, '2028-02-29'],
    ['2026-03-28', 3, '2026-03-31'], // a spring clock change in many zones
    ['2026-10-24', 7, '2026-10-31'],
    ['2026-12-16', 21, '2027-01-06'],
  ]) assert.equal(addDays(from, n), to, `${from} + ${n}`);
});

test('the rule: wrong comes back the next day; right in review after 1, 3, 7, 21 days, then retires', () => {
  // Each row: the attempts in order, then the entry of question q1 afterwards.
  const cases = [
    ['wrong in a quiz', [attempt(0, { wrong: ['q1'] })], { step: 0, due: day(1) }],
    ['left blank in a quiz', [attempt(0, { blank: ['q1'] })], { step: 0, due: day(1) }],
    ['wrong late in the evening: still the next calendar day', [attempt(0, { wrong: ['q1'], hour: 23 })], { step: 0, due: day(1) }],
    ['right in a quiz never enters', [attempt(0, { right: ['q1'] })], undefined],
    ['right in a topic quiz after a mistake does not move it', [attempt(0, { wrong: ['q1'] }), attempt(1, { right: ['q1'] })], { step: 0, due: day(1) }],
    ['right once in review: 1 day', [attempt(0, { wrong: ['q1'] }), review(1, { right: ['q1'] })], { step: 1, due: day(2) }],
    ['right twice: 3 days', [attempt(0, { wrong: ['q1'] }), review(1, { right: ['q1'] }), review(2, { right: ['q1'] })], { step: 2, due: day(5) }],
    ['right three times: 7 days', [attempt(0, { wrong: ['q1'] }), review(1, { right: ['q1'] }), review(2, { right: ['q1'] }), review(5, { right: ['q1'] })], { step: 3, due: day(12) }],
    ['right four times: 21 days', [attempt(0, { wrong: ['q1'] }), review(1, { right: ['q1'] }), review(2, { right: ['q1'] }), review(5, { right: ['q1'] }), review(12, { right: ['q1'] })], { step: 4, due: day(33) }],
    ['right after the 21 days: retired', [attempt(0, { wrong: ['q1'] }), review(1, { right: ['q1'] }), review(2, { right: ['q1'] }), review(5, { right: ['q1'] }), review(12, { right: ['q1'] }), review(33, { right: ['q1'] })], { step: 5, due: null }],
    ['wrong in review starts again: next day', [attempt(0, { wrong: ['q1'] }), review(1, { right: ['q1'] }), review(2, { wrong: ['q1'] })], { step: 0, due: day(3) }],
    ['a retired question missed again comes back', [attempt(0, { wrong: ['q1'] }), review(1, { right: ['q1'] }), review(2, { right: ['q1'] }), review(5, { right: ['q1'] }), review(12, { right: ['q1'] }), review(33, { right: ['q1'] }), attempt(40, { wrong: ['q1'] })], { step: 0, due: day(41) }],
    ['right in review for a question never missed: nothing', [review(1, { right: ['q1'] })], undefined],
  ];
  for (const [name, attempts, expected] of cases) {
    const folded = attempts.reduce((schedule, a) => foldAttempt(schedule, a), null);
    const replayed = scheduleFromScores(attempts);
    for (const [how, schedule] of [['folded', folded], ['replayed', replayed]]) {
      const entry = entryOf(schedule, 'q1');
      if (expected === undefined) assert.equal(entry, undefined, `${name} (${how})`);
      else assert.deepEqual({ step: entry.step, due: entry.due }, expected, `${name} (${how})`);
    }
  }
});

test('the same question id in two subjects is two entries', () => {
  const schedule = scheduleFromScores([attempt(0, { wrong: ['7'] }), attempt(0, { wrong: ['7'], subject: 'Physics' })]);
  assert.equal(schedule.items.length, 2);
  assert.ok(entryOf(schedule, '7', 'Physics'));
});

test('replaying goes by marking moment, not list order; an older answer never undoes a newer one', () => {
  // A list restored from a backup can hold an older attempt after a newer one.
  const list = [review(1, { right: ['q1'] }), attempt(0, { wrong: ['q1'] })];
  assert.deepEqual({ ...entryOf(scheduleFromScores(list), 'q1') }, { subject: 'Biology', qn_id: 'q1', step: 1, due: day(2), last: at(1) });
  const newer = foldAttempt(null, review(3, { wrong: ['q1'] }));
  assert.deepEqual(foldAttempt(newer, attempt(2, { wrong: ['q1'] })), newer);
});

test('malformed attempts and score lists are skipped, never thrown on', () => {
  const bad = [null, 5, 'x', {}, { subject: 'Biology' }, { subject: 'Biology', _date: 'soon', report: {} },
    { subject: 7, _date: at(0), report: { wrong: [{ qn_id: 'q' }] } },
    { subject: 'Biology', _date: at(0), report: { wrong: [null, { u_ans: 'b' }, { qn_id: {} }], correct: 'q1' } }];
  for (const a of bad) assert.deepEqual(foldAttempt(null, a), emptySchedule(), JSON.stringify(a));
  for (const list of [null, undefined, 'text', {}, bad]) assert.deepEqual(scheduleFromScores(list), emptySchedule());
  // Numeric ids (as a restored list may carry them) are read as texts.
  assert.equal(entryOf(scheduleFromScores([attempt(0, { wrong: [12] })]), '12').qn_id, '12');
});

test('a stored schedule is read back only in its own format, dropping bad entries one by one', () => {
  const good = { subject: 'Biology', qn_id: 'q1', step: 1, due: '2026-12-17', last: at(0) };
  const cases = [
    [null, null], [[], null], ['text', null], [{ items: [] }, null], [{ format: 'other', items: [] }, null],
    [{ format: REVIEW_FORMAT }, null],
    [{ format: REVIEW_FORMAT, items: [good] }, [good]],
    [{ format: REVIEW_FORMAT, items: [good, null, { ...good, qn_id: 'q2', step: -1 }, { ...good, qn_id: 'q3', due: '17/12/2026' },
      { ...good, qn_id: 'q4', last: 'now' }, { ...good, qn_id: 'q5', step: 1.5 }, { ...good, qn_id: 'q6', subject: null }] }, [good]],
    // Two entries of one question: the later answer stands.
    [{ format: REVIEW_FORMAT, items: [{ ...good, step: 3, last: at(5) }, good] }, [{ ...good, step: 3, last: at(5) }]],
  ];
  for (const [stored, items] of cases) {
    const read = readSchedule(stored);
    assert.deepEqual(read && read.items, items, JSON.stringify(stored));
  }
  const list = [attempt(0, { wrong: ['q9'] })];
  assert.deepEqual(currentSchedule(null, list), scheduleFromScores(list));
  assert.deepEqual(currentSchedule({ format: REVIEW_FORMAT, items: [good] }, list).items, [good]);
  assert.equal(reviewScheduleKey('5'), 'review_schedule_5');
});

/** Questions q0..q(n-1) of a subject in stored order. */
const questions = (n) => Array.from({ length: n }, (_, i) => ({ question_id: `q${i}` }));
const ids = (list) => list.map((q) => q.question_id);

test('a review takes the due questions the subject still has, longest waiting first, at most ten', () => {
  const scores = [
    attempt(-5, { wrong: ['q3', 'q1'] }),
    attempt(-2, { wrong: ['q5', 'gone'] }),
    attempt(-1, { wrong: ['q0'] }),
    attempt(0, { wrong: ['q7'] }), // due tomorrow
    attempt(-1, { wrong: ['q2'], subject: 'Physics' }),
  ];
  const schedule = scheduleFromScores(scores);
  const today = day(0);
  const cases = [
    ['stored order of the due ones', questions(10), {}, ['q0', 'q1', 'q3', 'q5']],
    ['the size keeps the longest waiting', questions(10), { size: 2 }, ['q1', 'q3']],
    ['a question the content lost is skipped, the next one taken', questions(10), { size: 3 }, ['q1', 'q3', 'q5']],
    ['no questions left: an empty review', [], {}, []],
  ];
  for (const [name, subjectQuestions, options, expected] of cases) {
    assert.deepEqual(ids(questionsForReview(subjectQuestions, schedule, 'Biology', today, options)), expected, name);
  }
  assert.deepEqual(ids(questionsForReview(questions(10), schedule, 'Biology', day(1))), ['q0', 'q1', 'q3', 'q5', 'q7']);
  assert.deepEqual(ids(questionsForReview(questions(10), schedule, 'Physics', today)), ['q2']);
  // Twelve due: a review holds ten.
  const many = scheduleFromScores([attempt(-1, { wrong: ids(questions(12)) })]);
  assert.equal(questionsForReview(questions(12), many, 'Biology', today).length, 10);
  // Shuffled with the quiz's own shuffle: the same questions in another order.
  const reversed = questionsForReview(questions(10), schedule, 'Biology', today, { shuffled: true, shuffle, random: () => 0 });
  assert.deepEqual(ids(reversed).sort(), ['q0', 'q1', 'q3', 'q5']);
  assert.notDeepEqual(ids(reversed), ['q0', 'q1', 'q3', 'q5']);
});

test('the due count covers every subject and only questions the content still has', () => {
  const schedule = scheduleFromScores([
    attempt(-3, { wrong: ['q1', 'q2', 'lost'] }),
    attempt(-1, { wrong: ['q1'], subject: 'Physics' }),
    attempt(0, { wrong: ['q4'] }),
    attempt(-1, { wrong: ['q3'], subject: 'Retired subject' }),
  ]);
  const mcqs = { Biology: questions(5), Physics: questions(2) };
  const cases = [
    [day(0), mcqs, undefined, 3],
    [day(1), mcqs, undefined, 4],
    [day(0), mcqs, 'Physics', 1],
    [day(-3), mcqs, undefined, 0],
    [day(0), [], undefined, 0],
    [day(0), null, undefined, 0],
    [day(0), { Biology: 'not a list', toString: questions(5) }, undefined, 0],
  ];
  for (const [today, content, subject, expected] of cases) assert.equal(dueCount(schedule, today, content, subject), expected, `${today} ${subject}`);
});

test('merging another computer\'s schedule: the later answer stands, nothing else is lost', () => {
  const local = scheduleFromScores([attempt(0, { wrong: ['a', 'b'] }), review(1, { right: ['a'] })]);
  const theirs = scheduleFromScores([attempt(0, { wrong: ['b', 'c'] }), review(2, { right: ['b'] })]);
  const merged = mergeReviewSchedules(local, theirs);
  assert.equal(merged.changed, 2); // b moved on there later; c is new
  assert.deepEqual(merged.schedule.items.map((i) => [i.qn_id, i.step]).sort(), [['a', 1], ['b', 1], ['c', 0]]);
  assert.deepEqual(mergeReviewSchedules(merged.schedule, theirs).changed, 0, 'a second import adds nothing');
  assert.deepEqual(mergeReviewSchedules(null, theirs).schedule.items, theirs.items);
  for (const bad of [null, 'x', { format: 'other', items: [] }, []]) assert.equal(mergeReviewSchedules(local, bad), null);
});

test('over 5,000 attempts, moving the schedule on at each marking gives what replaying the list gives', () => {
  let seed = 11;
  const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
  const subjects = ['Biology', 'Physics', 'Chemistry'];
  const list = Array.from({ length: 5000 }, (_, n) => {
    const subject = subjects[Math.floor(random() * 3)];
    const qns = Array.from({ length: 10 }, () => `q${Math.floor(random() * 300)}`);
    const right = qns.filter(() => random() < 0.7);
    const wrong = qns.filter((id) => !right.includes(id));
    return { ...attempt(-700 + Math.floor(n / 7), { right, wrong, subject, topic: n % 4 === 0 ? REVIEW_TOPIC : 'Topic' }), _date: at(-700) + n * 3 * 3600 * 1000 };
  });
  const folded = list.reduce((schedule, a) => foldAttempt(schedule, a), null);
  const byQuestion = (schedule) => schedule.items.map((i) => JSON.stringify(i)).sort();
  assert.deepEqual(byQuestion(folded), byQuestion(scheduleFromScores(list)));
  assert.ok(folded.items.some((i) => i.due === null) && folded.items.some((i) => i.step === 4), 'the history reaches retired questions and the 21-day wait');

  const today = dayText(list[list.length - 1]._date);
  const review = questionsForReview(questions(300), folded, 'Physics', today);
  const due = new Set(folded.items.filter((i) => i.subject === 'Physics' && i.due !== null && i.due <= today).map((i) => i.qn_id));
  assert.equal(review.length, Math.min(10, due.size));
  assert.ok(review.every((q) => due.has(q.question_id)));
  const waited = (id) => folded.items.find((i) => i.subject === 'Physics' && i.qn_id === id).due;
  const cut = review.map((q) => waited(q.question_id)).sort().at(-1);
  const skipped = [...due].filter((id) => !review.some((q) => q.question_id === id) && waited(id) < cut);
  assert.deepEqual(skipped.map((id) => [id, waited(id)]), [], `no question left out waited longer than one taken (${cut}, ${review.map((q) => waited(q.question_id))})`);
});
