// The question-report links (messaging, mail and SMS) carrying the question's id and text.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { issueReportLinks } from '../../web/lib/issue-report.js';

const settings = { whatsappUrl: 'https://chat.example/', mailbox: 'report@example.org' };

test('report links carry the question id and text, quoted and encoded', () => {
  const links = issueReportLinks(
    { questionId: '42', questionText: 'What is 2 & 2?', user: { zip: '+237' }, tutor: { admin_contact: '677001122' } },
    settings,
  );
  assert.equal(links.whatsapp, 'https://chat.example/send?phone=%2B23777001122&text=%22question%3A42%20What%20is%202%20%26%202%3F%22');
  assert.equal(links.email, 'mailto:report@example.org?Subject=%22subject%3A42%20What%20is%202%20%26%202%3F%22');
  assert.equal(links.sms, 'sms:677001122?body=%22subject%3A42%22');
  const text = new URL(links.whatsapp).searchParams.get('text');
  assert.equal(text, '"question:42 What is 2 & 2?"');
});

test('a subject without a record leaves the administrator out', () => {
  const links = issueReportLinks({ questionId: '7', questionText: 'Q', user: { zip: '+237' }, tutor: undefined }, settings);
  assert.equal(new URL(links.whatsapp).searchParams.get('phone'), '+237');
  assert.equal(links.sms, 'sms:?body=%22subject%3A7%22');
});
