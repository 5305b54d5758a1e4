// Addresses of the "An issue? Report:" links under each marked question: WhatsApp to the
// subject's administrator, e-mail to the report mailbox, SMS to the administrator.

/**
 * @param {object} report
 * @param {string} report.questionId
 * @param {string} report.questionText the stem as plain text
 * @param {{zip?: string}} report.user the learner profile (its dialling prefix)
 * @param {{admin_contact?: string} | undefined} report.tutor the subject record, if any
 * @param {{whatsappUrl: string, mailbox: string}} settings click-to-chat address (ending in "/")
 *   and report mailbox, both build settings
 * @returns {{whatsapp: string, email: string, sms: string}}
 */
export function issueReportLinks({ questionId, questionText, user, tutor }, { whatsappUrl, mailbox }) {
  const contact = (tutor && tutor.admin_contact) || '';
  // The administrator's number is stored with a leading trunk digit that goes after the prefix.
  const phone = `${(user && user.zip) || ''}${contact.slice(1)}`;
  const quoted = (text) => encodeURIComponent(`"${text}"`);
  return {
    whatsapp: `${whatsappUrl}send?phone=${encodeURIComponent(phone)}&text=${quoted(`question:${questionId} ${questionText}`)}`,
    email: `mailto:${mailbox}?Subject=${quoted(`subject:${questionId} ${questionText}`)}`,
    sms: `sms:${contact}?body=${quoted(`subject:${questionId}`)}`,
  };
}
