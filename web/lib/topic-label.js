// Topic and quiz labels of the form "Title: Subtitle: ...": the title and subtitle the chooser
// shows, and the review popup's two-line heading.

import { escapeHtml } from './escape.js';

/**
 * The text before the first colon (title) and between the first and second colon (subtitle,
 * kept with its leading blank; empty when there is none). A label without a colon is all title.
 * @param {string} name
 * @returns {{title: string, subtitle: string}}
 */
export function splitTopicName(name) {
  const [title, subtitle = ''] = String(name).split(':');
  return { title, subtitle };
}

/**
 * The review popup's heading: the title in capitals and, when the label has a subtitle, a line
 * break and the subtitle. Labels can be exam names from the server, so both parts are escaped.
 * @param {string} str quiz label
 * @returns {string} markup
 */
export function format_module_topic(str) {
  const { title, subtitle } = splitTopicName(str ?? '');
  const heading = escapeHtml(title.toUpperCase());
  return subtitle ? `${heading}<br>${escapeHtml(subtitle)}` : heading;
}
