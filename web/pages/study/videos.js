// Lesson videos: the subjects with videos, and a subject's videos in player frames, each with a
// button to the subject's quiz catalogue. The frames need the network; the cards do not.
import { sectionSubjects, subjectRecords } from '../../lib/study-sections.js';
import { embedAddress } from '../../lib/video-embed.js';
import { VIDEO_EMBED_BASE } from '../../lib/config.js';
import { _lang_switcher } from '../../ui/lang.js';
import { _no_content } from '../../ui/content.js';
import { pageElement, readRecordForPage, routeParams, closeLoaderAfter, subjectListItem } from './page-parts.js';

/** What the player frame may use, as the video service's own embed code asks. */
const PLAYER_PERMISSIONS = 'accelerometer; autoplay; clipboard-write; encrypted-media; gyroscope; picture-in-picture';

/** The subjects that have videos. */
export async function videosPageInit(event, page) {
  const el = pageElement(event, page);
  el.querySelector('.module-name').innerHTML = _lang_switcher('videos');
  const record = await readRecordForPage();
  if (!_no_content(record ? record.assets_temp : undefined)) return;
  if (!_no_content(record.assets_temp.videos)) return;
  const list = el.querySelector('#notes-subject-list ul');
  for (const subject of sectionSubjects(record.assets_temp.videos)) {
    list.appendChild(subjectListItem(subject, `/video/${subject}/`, { bodyClass: 'item-link item-content', withAfter: true }));
  }
  closeLoaderAfter(2000);
}

/** One card per video of the subject, in stored order; title and topic are not shown. */
function videoCard(video, subject) {
  const card = document.createElement('div');
  card.className = 'card vid';
  const id = video.id === null || video.id === undefined ? '' : String(video.id);
  const link = video.link === null || video.link === undefined ? '' : String(video.link);
  card.id = id;
  card.setAttribute('data-id', id);
  card.setAttribute('data-link', link);
  const block = document.createElement('div');
  block.className = 'block qeta-video-block';
  const frame = document.createElement('iframe');
  frame.setAttribute('width', '100%');
  frame.setAttribute('height', '300');
  frame.setAttribute('frameborder', '0');
  frame.setAttribute('src', embedAddress(VIDEO_EMBED_BASE, link));
  frame.setAttribute('allow', PLAYER_PERMISSIONS);
  frame.setAttribute('allowfullscreen', '');
  block.appendChild(frame);
  const footer = document.createElement('div');
  footer.className = 'card-footer';
  const quiz = document.createElement('a');
  quiz.className = 'button button-fill';
  quiz.setAttribute('href', `/evaluation/${subject}/`);
  quiz.textContent = `${subject} Quiz`;
  footer.appendChild(quiz);
  card.append(block, footer);
  return card;
}

/** A subject's videos. */
export async function videoPageInit(event, page) {
  const el = pageElement(event, page);
  const subject = String(routeParams(event, page).index ?? '');
  const record = await readRecordForPage(subject);
  el.querySelector('.subject-title').textContent = subject;
  const videos = record && record.assets_temp ? record.assets_temp.videos : undefined;
  const area = el.querySelector('#topic-list');
  for (const video of subjectRecords(videos, subject)) {
    if (video) area.appendChild(videoCard(video, subject));
  }
  closeLoaderAfter(1000);
}
