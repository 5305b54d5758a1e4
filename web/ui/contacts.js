// The contacts button of the home page.
import { CONTACT_EMAIL, WHATSAPP_URL } from '../lib/config.js';
import { readRecord } from './store.js';
import { EVENTS, emit } from './events.js';

function contactLink(external) {
  const link = document.createElement('a');
  link.className = `fab-label-button link qeta-contact-icons${external ? ' external' : ''}`;
  return link;
}

function image(src) {
  const img = document.createElement('img');
  img.setAttribute('src', src);
  img.style.fontSize = '2em';
  img.alt = '';
  return img;
}

/**
 * Fills `#qeta-contacts` with the student, WhatsApp, e-mail and call buttons for the active
 * learner's support number (`zip` followed by `contact`).
 * @param {Promise<any>} [recordPromise] the learner record when the caller already reads it
 */
export async function showContacts(recordPromise = undefined) {
  const record = await readRecord(recordPromise);
  const user = record && record.user;
  if (!user) return;
  const number = `${user.zip ?? ''}${user.contact ?? ''}`;
  for (const container of document.querySelectorAll('#qeta-contacts')) {
    const student = contactLink(false);
    student.setAttribute('href', '#');
    const person = document.createElement('i');
    person.id = 'add-psuedo-user';
    person.className = 'icon f7-icons color-black qeta-add-contact';
    person.style.fontSize = '2em';
    person.textContent = 'person';
    student.appendChild(person);
    student.addEventListener('click', (event) => {
      event.preventDefault();
      emit(EVENTS.ROSTER_REQUESTED);
    });

    const whatsapp = contactLink(true);
    whatsapp.setAttribute('href', `${WHATSAPP_URL}send?phone=${number}&text=I%20love%20Qeta%20Davizov`);
    whatsapp.appendChild(image('./img/assets/whatsapp.svg'));

    const mail = contactLink(true);
    mail.setAttribute('href', `mailto:${CONTACT_EMAIL}`);
    mail.appendChild(image('./img/assets/issue-gmail.svg'));

    const call = contactLink(true);
    call.setAttribute('href', `tel:${number}`);
    const phone = document.createElement('i');
    phone.className = 'f7-icons color-blue';
    phone.textContent = 'phone_fill';
    call.appendChild(phone);

    container.replaceChildren(student, whatsapp, mail, call);
  }
}
