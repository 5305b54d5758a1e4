// Page handlers of the evaluation pages: subject list, evaluation and quiz, results, statistics, top scores, the arithmetic game.
// The entry module binds PAGES by page name.
import { mainEvaluationPageInit } from './subject-list.js';
import { evaluationPageInit } from './chooser.js';
import { resultsPageInit } from './results.js';
import { statisticsPageInit } from './statistics.js';
import { topScoresPageInit } from './top-scores.js';
import { qetaGamesPageInit } from './games.js';

/** @type {Record<string, (event: any, page: any) => unknown>} */
export const PAGES = {
  'main-evaluation-page': mainEvaluationPageInit,
  'evaluation-page': evaluationPageInit,
  'results-page': resultsPageInit,
  'statistics-page': statisticsPageInit,
  'top-scores-page': topScoresPageInit,
  'qeta-games-page': qetaGamesPageInit,
};

