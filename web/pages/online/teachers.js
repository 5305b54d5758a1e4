// The tutors page: the tutors of each subject as badges (green for the learner's own tutor) and
// subscribing to one tutor per subject through the learning server.
import { learningServerBase } from '../../ui/server-setting.js';
import { escapeHtml } from '../../lib/escape.js';
import { tutorSubscriptionRequest } from '../../lib/server-operations.js';
import { isDone } from '../../lib/server-reply.js';
import { subscriptionCheck, tutorsForDisplay } from '../../lib/tutors.js';
import { learnerRecord } from '../../ui/store.js';
import { shell } from '../../ui/shell.js';
import { _lang_switcher } from '../../ui/lang.js';
import { _show_loader, _close, show_dialog, _show_loading_text, close_dialog } from '../../ui/dialogs.js';
import { _network_status, _offline, _reset } from '../../ui/connectivity.js';
import { greetings, show_adverts } from '../../ui/home.js';
import { load_DOM } from '../../ui/renderer.js';
import { sendRequest } from './transport.js';

/**
 * The tutors section as the template reads it: the title before each tutor's name and, per
 * subject in section order, its tutors with their `taken` marks (names already escaped).
 * @param {unknown} section
 * @param {Record<string, any>} user
 */
function teachersTemplateData(section, user) {
  const display = tutorsForDisplay(section, user);
  return {
    title: _lang_switcher('teacher_title'),
    subjects: Object.entries(display).map(([name, tutors]) => ({ name, tutors })),
  };
}

/**
 * Subscribes the learner to a tutor after the checks and the learner's confirmation. The reply
 * is acknowledged by the learner reset only; the profile changes when the server delivers it.
 * @param {string} subjectName the badge container's `data-key`
 * @param {string} tutorId the badge's `data-id`
 */
export async function subscribeToTutor(subjectName, tutorId) {
  if (!_network_status('alert')) return;
  const record = await learnerRecord();
  if (!record || !record.user) return;
  const user = record.user;
  const content = record.assets_temp || {};
  const check = subscriptionCheck({
    section: content.teachers,
    subjects: content.subjects,
    user,
    learnerKey: record._key,
    subjectName,
    tutorId,
  });
  if (check.kind === 'already-subscribed') {
    show_dialog(_lang_switcher('student_subscription_exist'));
    return;
  }
  if (check.kind !== 'ask') return;

  const username = check.tutor.username;
  const learnerName = user.name;
  const title = `${greetings()}, ${escapeHtml(learnerName)} !`;
  shell.app.dialog.confirm(_lang_switcher('student_subscription_alert', username), title, async () => {
    const progress = _show_loading_text(_lang_switcher('teacher_subscription_processing_text', learnerName, username), 100000);
    const delivery = await sendRequest(tutorSubscriptionRequest(learningServerBase(), record._key, check.tutor.id));
    if (delivery.ok && typeof delivery.body === 'object' && delivery.body !== null && isDone(delivery.body)) {
      _reset();
      setTimeout(() => close_dialog(progress), 2000);
    }
  });
}

/**
 * page:init of the tutors page.
 * @param {any} event
 * @param {any} page
 */
export async function teachersPageInit(event, page) {
  const el = page && page.el ? page.el : event.target;
  shell.$$(el).once('page:beforeremove', () => {
    for (const container of el.querySelectorAll('.swiper-container')) {
      if (container.swiper) container.swiper.destroy(true, false);
    }
  });
  _show_loader(20000);
  show_adverts();
  const record = await learnerRecord();
  if (!record || !record.user) return;
  _offline();
  for (const title of el.querySelectorAll('.module-name')) title.innerHTML = _lang_switcher('teacher') ?? '';
  const content = record.assets_temp || {};
  load_DOM(el.querySelector('#teachers-template'), teachersTemplateData(content.teachers, record.user), el.querySelector('#teachers-placeholder'));
  shell.$$(el).on('click', '.qeta-badge', function onBadge() {
    const parent = this.closest('.qeta-badge-parent');
    if (!parent) return;
    subscribeToTutor(parent.getAttribute('data-key') ?? '', this.getAttribute('data-id') ?? '');
  });
  setTimeout(_close, 1000);
}
