// Page handlers and published functions of the evaluation pages: subject list, evaluation and quiz, results, statistics, top scores, the arithmetic game.
// The entry module binds PAGES by page name and publishes GLOBALS on the page.
import { qetaDateFormat } from '../../lib/date-format.js';
import { format_module_topic } from '../../lib/topic-label.js';
import { correct_category_time } from '../../lib/quiz-clock.js';
import { mainEvaluationPageInit } from './subject-list.js';
import { evaluationPageInit } from './chooser.js';
import { generateQuiz, show_questions, submit_quiz, shuffle, _count_up, _count_down } from './quiz-runner.js';
import { initParamSizes } from './display-settings.js';
import { showResults, percentage_display, _uscore_status, _u_mock_status, _quiz_count } from './marking.js';
import { resultsPageInit, results_dom } from './results.js';
import {
  statisticsPageInit, _chartData, stats_chart, _orientate_user, _compare_object_array, _uscore_stats,
} from './statistics.js';
import { _load_users, _prompt_users, add_psuedo_score, openRosterPopup } from './roster.js';
import { topScoresPageInit } from './top-scores.js';
import { qetaGamesPageInit, game_init } from './games.js';

/** @type {Record<string, (event: any, page: any) => unknown>} */
export const PAGES = {
  'main-evaluation-page': mainEvaluationPageInit,
  'evaluation-page': evaluationPageInit,
  'results-page': resultsPageInit,
  'statistics-page': statisticsPageInit,
  'top-scores-page': topScoresPageInit,
  'qeta-games-page': qetaGamesPageInit,
};

/** Functions and objects this area publishes as globals of the page. */
export const GLOBALS = {
  generateQuiz, show_questions, submit_quiz, shuffle, _count_up, _count_down, correct_category_time,
  initParamSizes,
  showResults, percentage_display, _uscore_status, _u_mock_status, _quiz_count,
  results_dom, format_module_topic, qetaDateFormat,
  _chartData, stats_chart, _orientate_user, _compare_object_array, _uscore_stats,
  _load_users, _prompt_users, add_psuedo_score, openRosterPopup,
  game_init,
};
