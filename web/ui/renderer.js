// The shared template renderer of the pages.

/**
 * Compiles the inner markup of a template element with Template7, renders it with `{ data }`
 * and appends the result to the placeholder element (never cleared). Output is not escaped:
 * content markup renders as markup.
 * @param {string | Element} template selector or element of the template
 * @param {unknown} data
 * @param {string | Element} placeholder selector or element receiving the markup
 * @returns {string} the rendered markup
 */
export function load_DOM(template, data, placeholder) {
  const templateEl = typeof template === 'string' ? document.querySelector(template) : template;
  const target = typeof placeholder === 'string' ? document.querySelector(placeholder) : placeholder;
  if (!templateEl || !target) return '';
  const compiled = globalThis.Template7.compile(templateEl.innerHTML);
  const html = compiled({ data });
  target.insertAdjacentHTML('beforeend', html);
  return html;
}
