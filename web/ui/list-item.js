// One Framework7 list item, built as elements (texts are set as text, never parsed):
//   <li class="itemClass">
//     <a|div class="contentClass" [href] [data-*]>
//       [<div class="item-media">media</div>]
//       <div class="item-inner"><div class="item-title">title [<div class="item-footer">footer</div>]</div>
//         [<div class="item-after"></div>]</div>
//     </a|div>
//   </li>

/**
 * @param {object} parts
 * @param {unknown} parts.title the title: a node, or anything else as its text
 * @param {string} [parts.itemClass] classes of the `li`
 * @param {string | null} [parts.href] with an address the content is a link to it, else a `div`
 * @param {string} [parts.contentClass] classes of the content element
 * @param {Record<string, unknown>} [parts.data] its data-* attributes (null and undefined left out)
 * @param {Node | null} [parts.media] what the item-media block holds (none without it)
 * @param {string | null} [parts.footer] a footer under the title, as text
 * @param {boolean} [parts.after] an empty item-after block after the title
 * @returns {HTMLLIElement}
 */
export function listItem({
  title, itemClass = '', href = null, contentClass = 'item-content', data = {}, media = null, footer = null, after = false,
}) {
  const item = document.createElement('li');
  if (itemClass) item.className = itemClass;
  const content = document.createElement(href === null ? 'div' : 'a');
  content.className = contentClass;
  if (href !== null) content.setAttribute('href', href);
  for (const [name, value] of Object.entries(data)) {
    if (value !== undefined && value !== null) content.setAttribute(`data-${name}`, String(value));
  }
  if (media) {
    const mediaBlock = document.createElement('div');
    mediaBlock.className = 'item-media';
    mediaBlock.appendChild(media);
    content.appendChild(mediaBlock);
  }
  const inner = document.createElement('div');
  inner.className = 'item-inner';
  const titleBlock = document.createElement('div');
  titleBlock.className = 'item-title';
  if (title instanceof Node) titleBlock.appendChild(title);
  else titleBlock.textContent = String(title);
  if (footer !== null) {
    const footerBlock = document.createElement('div');
    footerBlock.className = 'item-footer';
    footerBlock.textContent = footer;
    titleBlock.appendChild(footerBlock);
  }
  inner.appendChild(titleBlock);
  if (after) {
    const afterBlock = document.createElement('div');
    afterBlock.className = 'item-after';
    inner.appendChild(afterBlock);
  }
  content.appendChild(inner);
  item.appendChild(content);
  return item;
}

/**
 * An element with classes and a text.
 * @param {string} tag
 * @param {string} className
 * @param {string} text
 */
export function textElement(tag, className, text) {
  const el = document.createElement(tag);
  el.className = className;
  el.textContent = text;
  return el;
}
