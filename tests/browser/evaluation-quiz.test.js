// A learner takes quizzes from the MCQs tile: a topic quiz marked by hand, a timed quiz marked by
// its countdown, and a school mock exam taken twice.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openDialogs, busy } from './steps.js';
import {
  startEvaluationServer, startLearner, openChooser, chooseEntry, quizScreen, pick, tap, clearShuffle,
  listenForSounds, resultsPopup, storeValue, settle,
} from './fixtures/evaluation/steps.mjs';

let server;
before(async () => { server = await startEvaluationServer(); });
after(() => server.close());

const stemId = (stem) => `b${/stem (\d+)/.exec(stem)[1]}`;

test('a topic quiz: ten shuffled questions, marked by hand, painted, graded and stored', async () => {
  const app = await startLearner(server);
  const { page } = app;
  try {
    await openChooser(app, 'Biology');
    const chooser = await page.evaluate(() => ({
      topics: [...document.querySelectorAll('#mcq-topic-list .subj-topics')].map((a) => [
        a.getAttribute('data-subject'), a.querySelector('.item-title').textContent,
        (a.querySelector('.item-subtitle') || {}).textContent ?? null]),
      whole: document.querySelector('#mcq-exam-mode-list .mock-exams').textContent,
      categories: [...document.querySelectorAll('#mcq-category-list .category-topics')].map((a) => a.textContent),
      personal: [...document.querySelectorAll('#mcq-mock-category-list .mock-category-topics')].map((a) => a.textContent),
      shuffleTicked: document.getElementById('mcq-shuffle').checked,
    }));
    assert.deepEqual(chooser, {
      topics: [['Cells: Structure', 'Cells', ' Structure'], ['Genetics', 'Genetics', null]],
      whole: 'Mock Mode : 50 MCQs',
      categories: ['GCE June 2019 Paper 1', 'GCE June 2020 Paper 1'],
      personal: ['M-5-Genes'],
      shuffleTicked: true,
    });

    await chooseEntry(app, '.subj-topics[data-subject="Cells: Structure"]');
    let quiz = await quizScreen(page);
    assert.equal(quiz.title, 'Cells: Structure');
    assert.equal(quiz.questions.length, 10);
    assert.ok(quiz.clockShown && quiz.markNowShown);
    const ids = quiz.questions.map((q) => stemId(q.stem));
    assert.equal(new Set(ids).size, 10);
    for (const [i, q] of quiz.questions.entries()) {
      const n = Number(ids[i].slice(1));
      // Odd questions have no choice d: three choices, and the answer block always last.
      assert.deepEqual([...q.choices].sort(), n % 2 ? ['a', 'b', 'c'] : ['a', 'b', 'c', 'd']);
      assert.equal(q.lastIsAnswer, true);
      assert.equal(q.answerShown || q.reporterShown, false);
      assert.match(q.stem, /in Valdoria\?$/, 'placeholders are filled');
    }
    assert.ok(quiz.questions.some((q) => q.choices.join('') !== [...q.choices].sort().join('')), 'choices are shuffled');

    // Seven right, two wrong, one left blank.
    for (let i = 0; i < 7; i += 1) await pick(app, i, 'a');
    await pick(app, 7, 'b');
    await pick(app, 8, 'c');
    await settle(app, 5000);
    await listenForSounds(page);
    await tap(app, '#submit', 1000);

    quiz = await quizScreen(page);
    assert.equal(quiz.markNowShown, false);
    assert.deepEqual(quiz.seeStats, [['See My Stats', '/statistics/']]);
    assert.deepEqual(quiz.questions.map((q) => q.background),
      [...Array(7).fill('rgb(211, 243, 211)'), ...Array(3).fill('rgb(246, 208, 209)')]);
    assert.ok(quiz.questions.every((q) => q.answerShown && q.reporterShown));
    assert.deepEqual(await resultsPopup(page), {
      open: true, title: 'CONGRATULATIONS!', grade: 'B', label: '70.00 %', heading: 'Great!',
      headingClass: 'text-align-center text-color-green', message: 'You can do better.', played: ['verdict-good'],
      playedFrom: ['assets/good.mp3'],
    });
    const clockAtMarking = quiz.clock;
    assert.match(clockAtMarking, /^ 0 {2}: {2}0 {2}: {2}\d+$/);
    await settle(app, 3000);
    assert.equal((await quizScreen(page)).clock, clockAtMarking, 'the clock is frozen');

    const [attempt] = await storeValue(page, 'uscore_status_5');
    assert.equal(typeof attempt._date, 'number');
    assert.equal(new Date(attempt.report.date).getTime(), attempt._date);
    assert.deepEqual({ ...attempt, _date: 0, report: { ...attempt.report, date: 0 } }, {
      _numerical_order: 1,
      _date: 0,
      subject: 'Biology',
      topic: 'Cells: Structure',
      report: {
        class: '5',
        correct: ids.slice(0, 7),
        wrong: [{ qn_id: ids[7], u_ans: 'b' }, { qn_id: ids[8], u_ans: 'c' }, { qn_id: ids[9] }],
        percentage: '70.00',
        date: 0,
        time: clockAtMarking,
        _numerical_order: 1,
        qns: ids,
      },
    });
    assert.equal(await storeValue(page, 'uquiz_count_5'), 1);
    assert.equal(await storeValue(page, 'u_school_mock_5'), null, 'a topic quiz writes no mock list');

    // SEE YOUR RESULTS closes the popup and leaves the marked quiz on screen.
    await tap(app, '#popup-qeta-results .see-results', 800);
    assert.equal((await resultsPopup(page)).open, false);
    assert.equal(await page.evaluate(() => document.querySelector('.page-current').dataset.name), 'evaluation-page');
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});

test('with the shuffle box cleared a topic quiz keeps the stored order; a short topic gives all it has', async () => {
  const app = await startLearner(server);
  const { page } = app;
  try {
    await openChooser(app, 'Biology');
    await clearShuffle(app);
    await chooseEntry(app, '.subj-topics[data-subject="Cells: Structure"]');
    const quiz = await quizScreen(page);
    assert.deepEqual(quiz.questions.map((q) => stemId(q.stem)), ['b1', 'b2', 'b3', 'b4', 'b5', 'b6', 'b7', 'b8', 'b9', 'b10']);
    // b5's picture follows its text in an untimed quiz.
    assert.deepEqual([quiz.questions[4].hasImage, quiz.questions[4].imageFirst], [true, false]);
    // The speaker icon reads the stem alone, in the question's language.
    await page.evaluate(() => {
      globalThis.qetaSpoken = [];
      speechSynthesis.speak = (u) => globalThis.qetaSpoken.push([u.text, u.lang]);
    });
    await page.click('#qeta-quiz .question-container:first-child .mcq-speak');
    assert.deepEqual(await page.evaluate(() => globalThis.qetaSpoken), [['Biology stem 1 in Valdoria?', 'en-US']]);

    // Text size: 195 % grows to the 200 % limit, and no further.
    await page.evaluate(() => localStorage.setItem('fontSize', '195'));
    const sizes = () => page.evaluate(() => [localStorage.getItem('fontSize'),
      document.querySelector('#qeta-quiz .question').style.fontSize, document.querySelector('#qeta-quiz .answers').style.fontSize]);
    await tap(app, '#qeta-param-size > a', 400);
    await tap(app, '#qeta-param-size .font-add', 300);
    assert.deepEqual(await sizes(), ['200', '200%', '200%']);
    await page.click('#qeta-param-size .font-add');
    await settle(app, 300);
    assert.deepEqual(await openDialogs(page), [['', 'You have reached the limit']]);
    assert.deepEqual(await sizes(), ['200', '200%', '200%']);
    await page.click('.dialog.modal-in .dialog-button');
    await settle(app, 300);
    await page.click('#qeta-param-size .volume-minus');
    assert.equal(await page.evaluate(() => localStorage.getItem('volSize')), '0.4');

    // Marking reveals each explanation after a rule; an empty editor paragraph shows none.
    await tap(app, '#submit', 1000);
    const explanations = await page.evaluate(() => [...document.querySelectorAll('#qeta-quiz .qeta-explanation')].map((e) => e.innerHTML));
    assert.equal(explanations[1], '<hr><p>Because cells.</p>');
    assert.equal(explanations[2], '', 'an empty editor paragraph shows no explanation');
  } finally {
    await app.close();
  }

  const second = await startLearner(server);
  try {
    await openChooser(second, 'Biology');
    await chooseEntry(second, '.subj-topics[data-subject="Genetics"]');
    assert.equal((await quizScreen(second.page)).questions.length, 2);
  } finally {
    await second.close();
  }
});

test('a timed quiz is marked by its countdown exactly once, at its hour, with a blank quiz graded F', async () => {
  const app = await startLearner(server);
  const { page } = app;
  try {
    await openChooser(app, 'Biology');
    await chooseEntry(app, '.category-topics:has-text("GCE June 2020 Paper 1")');
    let quiz = await quizScreen(page);
    assert.deepEqual(quiz.questions.map((q) => stemId(q.stem)), ['b5', 'b6'], 'a category keeps the stored order');
    assert.deepEqual(quiz.questions.map((q) => q.imageFirst), [true, false], 'the first question has a picture: it leads');
    assert.match(quiz.clock, /^ 0 {2}: {2}59 {2}: {2}\d+$/);
    await listenForSounds(page);

    // The page has already run a couple of seconds of the hour; let it run to one second short.
    const left = await page.evaluate(() => {
      const [, m, s] = document.getElementById('counter').textContent.split(':').map(Number);
      return m * 60 + s;
    });
    await app.advance((left - 1) * 1000);
    await settle(app, 100);
    quiz = await quizScreen(page);
    assert.equal(quiz.clock, ' 0  :  0  :  1');
    assert.equal(await storeValue(page, 'uscore_status_5'), null);

    await app.advance(1000);
    await settle(app, 1500);
    quiz = await quizScreen(page);
    assert.equal(quiz.clock, ' 0  :  0  :  0');
    assert.equal(quiz.markNowShown, false);
    const popup = await resultsPopup(page);
    assert.deepEqual([popup.open, popup.grade, popup.label, popup.heading, popup.played, popup.playedFrom],
      [true, 'F', '0.00 %', 'Not Good!', ['verdict-bad'], ['assets/bad.mp3']]);

    await app.advance(120000);
    await settle(app, 1000);
    const scores = await storeValue(page, 'uscore_status_5');
    assert.equal(scores.length, 1, 'marked once');
    assert.equal(scores[0].report.time, '1 : 0 : 0');
    assert.deepEqual(scores[0].report.wrong, [{ qn_id: 'b5' }, { qn_id: 'b6' }], 'blank answers carry no u_ans');
    assert.equal(await storeValue(page, 'uquiz_count_5'), 1);
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});

test('a school mock exam taken twice: two score records, one mock record, and back home each time', async () => {
  const app = await startLearner(server);
  const { page } = app;
  try {
    await openChooser(app, 'Biology');
    const sections = await page.evaluate(() => Object.fromEntries(['country', 'school', 'teacher'].map((kind) => {
      const el = document.getElementById(`mcq-${kind}-mock`);
      return [kind, [el.style.display !== 'none', el.querySelector('.block-title')?.textContent ?? '',
        [...el.querySelectorAll('a')].map((a) => [a.textContent, a.dataset.category, a.dataset.tutorId ?? null])]];
    })));
    assert.deepEqual(sections, {
      country: [true, 'Valdoria Mock ', [['National Mock:2026-12-16 09:30:00', 'c1', null]]],
      school: [true, 'Hill College Mock', [['Term 1 Mock:2026-12-01', 's1', null]]],
      teacher: [true, 'Ade Mock', [['Quiz by Tr. Ade', 't1', '42']]],
    });

    for (const round of [1, 2]) {
      if (round === 2) await openChooser(app, 'Biology');
      await clearShuffle(app);
      await chooseEntry(app, '.school-mock-exam[data-category="s1"]');
      const quiz = await quizScreen(page);
      assert.deepEqual(quiz.questions.map((q) => stemId(q.stem)), ['b1', 'b2', 'b3']);
      assert.equal(quiz.title, 'Term 1 Mock');
      await pick(app, 0, 'a');
      await tap(app, '#submit', 1000);
      await tap(app, '#popup-qeta-results .see-results', 1500);
      assert.equal(await page.evaluate(() => document.querySelector('.page-current').dataset.name), 'index-page');
    }
    await settle(app, 1000);
    const scores = await storeValue(page, 'uscore_status_5');
    assert.deepEqual(scores.map((s) => [s._numerical_order, s.topic, s.report.percentage]),
      [[1, 'Term 1 Mock', '33.33'], [2, 'Term 1 Mock', '33.33']]);
    const mocks = await storeValue(page, 'u_school_mock_5');
    assert.deepEqual(mocks.map((s) => s._numerical_order), [1]);
    assert.equal(await storeValue(page, 'uquiz_count_5'), 2);
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});

test('a teacher mock attempt carries the teacher id in the score list and the teacher list', async () => {
  const app = await startLearner(server);
  const { page } = app;
  try {
    await openChooser(app, 'Biology');
    await chooseEntry(app, '.teacher-mock-exam[data-category="t1"]');
    await tap(app, '#submit', 1000);
    await settle(app, 1000);
    const [attempt] = await storeValue(page, 'uscore_status_5');
    assert.equal(attempt.tutor_id, '42');
    assert.deepEqual((await storeValue(page, 'u_teacher_mock_5')).map((s) => s.tutor_id), ['42']);
  } finally {
    await app.close();
  }
});

test('a subject reached by a link without questions offers no quiz and a way back', async () => {
  const app = await startLearner(server);
  const { page } = app;
  try {
    await page.evaluate(() => mainView.router.navigate('/evaluation/Physics/'));
    await settle(app, 1500);
    const chooser = await page.evaluate(() => ({
      open: document.getElementById('popup-qeta').classList.contains('modal-in'),
      entries: document.querySelectorAll('#popup-qeta a.item-link').length,
      topics: document.querySelector('#mcq-topic-list').textContent,
    }));
    assert.deepEqual(chooser, { open: true, entries: 0, topics: 'No DataBack' });
    await tap(app, '#popup-qeta .qeta-chooser-leave', 1500);
    assert.equal(await page.evaluate(() => document.querySelector('.page-current').dataset.name), 'index-page');
    assert.equal(await page.evaluate(() => document.querySelectorAll('#popup-qeta').length), 0, 'the popups leave with the page');
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});

/** Six questions of one topic whose stem and choices name the same person through `_name_`. */
function marketQuestions() {
  return Array.from({ length: 6 }, (_, i) => ({
    question_id: `m${i + 1}`,
    category: null,
    topic: '1190',
    class: '["5"]',
    _class: '5',
    subject: ['11', 'Biology'],
    // A server can send a null or a nameless entry beside the real topic.
    topic_arr: [null, { id: '1191' }, { id: '1190', name: 'Market Day' }],
    question: `<p>_name_ pays 300 _currency_ at _shop_ in _town_ (${i + 1}).</p>`,
    answers: { a: '_name_ gets 200 _currency_ back', b: '_name_ gets nothing', c: '300 _currency_', d: null },
    explanation: '<p>_name_ paid with 500 _currency_.</p>',
    lang: 'en-US',
    img: null,
  }));
}

test('placeholders: one pick per question for stem, choices and revealed answer; malformed topics and ISO exam dates', async () => {
  const app = await startLearner(server);
  const { page } = app;
  try {
    await page.evaluate(async (extra) => {
      const record = await getItem('userData');
      record.assets_temp.mcqs.Biology.push(...extra.questions);
      record.assets_temp.mcqs.Biology[0].topic_arr.push(null);
      record.user.school_exams = [
        { id: 'i1', name: 'ISO Mock', start_date: '2026-12-14T23:00:00Z', subject: '11', mcqs: '["b1"]' },
        { id: 'i2', name: 'Minutes Mock', start_date: '2026-12-15 10:15', subject: '11', mcqs: '["b2"]' },
        { id: 'i3', name: 'Local T Mock', start_date: '2026-12-15T08:00', subject: '11', mcqs: '["b3"]' },
        { id: 'i4', name: 'Future Mock', start_date: '2026-12-17T08:00Z', subject: '11', mcqs: '["b4"]' },
      ];
      await setItem('userData', record);
    }, { questions: marketQuestions() });
    await openChooser(app, 'Biology');
    const chooser = await page.evaluate(() => ({
      topics: [...document.querySelectorAll('#mcq-topic-list .subj-topics')].map((a) => a.getAttribute('data-subject')),
      school: [...document.querySelectorAll('#mcq-school-mock a')].map((a) => a.dataset.category),
    }));
    assert.deepEqual(chooser, { topics: ['Cells: Structure', 'Genetics', 'Market Day'], school: ['i1', 'i2', 'i3'] });
    await page.fill('#popup-qeta #search', 'DAY');
    await page.press('#popup-qeta #search', 'End');
    await settle(app, 200);
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#mcq-topic-list .subj-topics')]
      .map((a) => a.getAttribute('data-subject'))), ['Market Day']);

    await chooseEntry(app, '.subj-topics[data-subject="Market Day"]');
    await tap(app, '#submit', 1000);
    const blocks = await page.evaluate(() => [...document.querySelectorAll('#qeta-quiz .question-container')].map((block) => ({
      text: block.textContent,
      stem: block.querySelector('.qeta-question-text').textContent,
      right: block.querySelector('input[value="a"]').closest('.mcq-choices').textContent.trim(),
      revealed: block.querySelector('.qeta-ans-text').textContent,
      explanation: block.querySelector('.qeta-explanation').textContent,
      // The report row is filled at marking: it quotes the question as the learner read it.
      report: new URL(block.querySelector('.question-reporter a[href*="text="]').href).searchParams.get('text'),
    })));
    assert.equal(blocks.length, 6);
    const names = ['Amara', 'Boris', 'Chidera'];
    for (const block of blocks) {
      assert.doesNotMatch(block.text, /_(name|currency|shop|town)_|undefined/, block.text);
      const [, name] = /^\s*(\w+) pays 300 Valdorian francs at /.exec(block.stem) || [];
      assert.ok(names.includes(name), block.stem);
      assert.equal(block.right, `${name} gets 200 Valdorian francs back`);
      assert.match(block.report, /^"question:\w+ /);
      assert.equal(block.report.replace(/^"question:\w+ /, ''), `${block.stem.trim()}"`);
      assert.match(block.revealed, new RegExp(`^\\s*${name} gets 200 Valdorian francs back$`));
      assert.match(block.explanation, new RegExp(`^\\s*${name} paid with 500 Valdorian francs\\.$`));
    }
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});

test('a personalised mock: the overlay goes once the quiz is handed over', async () => {
  const app = await startLearner(server);
  const { page } = app;
  try {
    await openChooser(app, 'Biology');
    await page.click('#popup-qeta .mock-category-topics');
    await settle(app, 1500);
    assert.equal((await quizScreen(page)).title, 'M-5-Genes');
    assert.equal(await busy(page), false, 'the overlay covers the hand-over, not its 20 s limit');
    await tap(app, '#submit', 1000);
    assert.equal((await resultsPopup(page)).open, true);
    await tap(app, '#popup-qeta-results .see-results', 800);
    assert.equal((await resultsPopup(page)).open, false);
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});

test('SEE YOUR RESULTS answers while the score list is still being read; the popup then says the attempt is saved', async () => {
  const app = await startLearner(server);
  const { page } = app;
  try {
    await openChooser(app, 'Biology');
    await chooseEntry(app, '.subj-topics[data-subject="Genetics"]');
    await pick(app, 0, 'a');
    // Hold the marking's first read of the score list until the test lets it go.
    await page.evaluate(() => {
      const forage = window.localforage;
      const original = forage.getItem;
      let held = false;
      forage.getItem = function getItem(key, ...rest) {
        if (held || key !== 'uscore_status_5') return original.call(this, key, ...rest);
        held = true;
        return new Promise((resolve) => {
          window.releaseScoreRead = () => resolve(original.call(this, key, ...rest));
        });
      };
    });
    await page.click('#submit');
    await page.waitForFunction(() => typeof window.releaseScoreRead === 'function', null, { timeout: 5000 })
      .catch(() => { throw new Error('the marking never read the score list'); });
    await settle(app, 1000);
    const popup = await resultsPopup(page);
    assert.equal(popup.open, true);
    assert.equal(await page.evaluate(() => document.querySelector('#popup-qeta-results .save-status').dataset.state), 'score_saving');
    await page.click('#popup-qeta-results .see-results');
    await settle(app, 800);
    assert.equal((await resultsPopup(page)).open, false, 'the button answered before the read ended');
    assert.equal(await storeValue(page, 'uscore_status_5'), null);

    await page.evaluate(() => window.releaseScoreRead());
    await page.waitForFunction(() => document.querySelector('#popup-qeta-results .save-status')?.dataset.state === 'score_saved', null, { timeout: 10000 })
      .catch(() => { throw new Error('the popup never said the attempt was saved'); });
    const stored = await storeValue(page, 'uscore_status_5');
    assert.equal(stored.length, 1);
    assert.equal(stored[0].topic, 'Genetics');
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});
