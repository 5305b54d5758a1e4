// The statistics marksheet served to the table library a page at a time. Given thousands of rows,
// the library spends a quarter of a second detecting types, sorting, indexing for search and
// measuring every row when it opens; asked for one page at a time, it draws that page only.
// Ordering and searching here follow the library's own, step by step and with its own type
// detectors, sort formatters and search formatters (passed in), so every page shows the rows the
// library would show if it held them all.

/**
 * @typedef {object} TableLibrary the parts of the table library the marksheet uses
 * @property {Array<(cell: any, settings: any) => string | null>} detect column type detectors, in order
 * @property {Record<string, (a: any, b?: any) => any>} order "<type>-pre" formatters and "<type>-asc"/"-desc" comparators
 * @property {Record<string, (data: any) => any>} search search formatters by type
 * @property {(text: string) => string} escapeRegex
 * @property {(cell: any) => any} renderDisplay the cells' display renderer
 * @property {(cell: any) => any} renderFilter the cells' search renderer
 * @property {(html: string) => string} decode the text of a piece of markup (entities decoded)
 */

/**
 * @typedef {object} PageRequest what the table asks for (its server-side request)
 * @property {number} draw
 * @property {number} start
 * @property {number} length rows a page, -1 for all
 * @property {Array<{column: number, dir: 'asc' | 'desc'}>} order
 * @property {{value: string, regex?: boolean}} search
 */

/**
 * The search expression the library builds: in smart mode every word (or "quoted phrase") must
 * occur somewhere in the row, in any order.
 * @param {string} search
 * @param {boolean} regex
 * @param {boolean} smart
 * @param {boolean} caseInsensitive
 * @param {(text: string) => string} escapeRegex
 */
export function searchExpression(search, regex, smart, caseInsensitive, escapeRegex) {
  let source = regex ? search : escapeRegex(search);
  if (smart) {
    const words = (source.match(/"[^"]+"|[^ ]+/g) || ['']).map((word) => {
      let text = word;
      if (text.charAt(0) === '"') {
        const quoted = text.match(/^"(.*)"$/);
        text = quoted ? quoted[1] : text;
      }
      return text.replace('"', '');
    });
    source = `^(?=.*?${words.join(')(?=.*?')}).*$`;
  }
  return new RegExp(source, caseInsensitive ? 'i' : '');
}

/**
 * A marksheet of rows of cell texts, answering the table's page requests.
 * @param {string[][]} rows the cells of each row, in list order
 * @param {TableLibrary} library
 */
export function createMarksheetSource(rows, library) {
  const columnCount = rows.length ? rows[0].length : 0;
  /** @type {string[]} detected type of each column, found when first needed */
  const types = [];
  /** @type {any[][]} sort value of each row, by column, made when the column is first sorted */
  const sortValues = [];
  /** @type {string[] | null} each row's search text, made at the first search */
  let searchTexts = null;
  // The library keeps the rows in the order of the last sort (its "master" order; a later sort
  // breaks ties by it) and the rows found by the last search, in that order.
  let master = rows.map((_, i) => i);
  let shown = master;
  let orderApplied = null;
  let searched = '';

  /** The library's type detection: the first detector that accepts every cell of the column. */
  function columnType(col, settings) {
    if (types[col] !== undefined) return types[col];
    const detectors = library.detect;
    let detected = null;
    for (let j = 0; j < detectors.length && rows.length; j += 1) {
      for (let k = 0; k < rows.length; k += 1) {
        detected = detectors[j](rows[k][col], settings);
        // Any cell failing a detector rules it out, except the last (markup), which one cell decides.
        if (!detected && j !== detectors.length - 1) break;
        if (detected === 'html') break;
      }
      if (detected) break;
    }
    types[col] = detected || 'string';
    return types[col];
  }

  function sortColumn(col) {
    if (!sortValues[col]) {
      const formatter = library.order[`${types[col]}-pre`];
      sortValues[col] = rows.map((cells) => (formatter ? formatter(cells[col]) : cells[col]));
    }
    return sortValues[col];
  }

  /** Sorts the master order as the library does: by each ordering in turn, ties kept in place. */
  function sortBy(order, settings) {
    const keys = order.map(({ column, dir }) => {
      const type = columnType(column, settings);
      return { values: sortColumn(column), dir, type, formatted: !!library.order[`${type}-pre`] };
    });
    if (keys.length === 0) return;
    const position = new Array(rows.length);
    master.forEach((row, i) => { position[row] = i; });
    const byPosition = (a, b) => (position[a] < position[b] ? -1 : position[a] > position[b] ? 1 : 0);
    if (keys.every((key) => key.formatted)) {
      master.sort((a, b) => {
        for (const { values, dir } of keys) {
          const x = values[a];
          const y = values[b];
          const test = x < y ? -1 : x > y ? 1 : 0;
          if (test !== 0) return dir === 'asc' ? test : -test;
        }
        return byPosition(a, b);
      });
    } else {
      master.sort((a, b) => {
        for (const { values, dir, type } of keys) {
          const compare = library.order[`${type}-${dir}`] || library.order[`string-${dir}`];
          const test = compare(values[a], values[b]);
          if (test !== 0) return test;
        }
        return byPosition(a, b);
      });
    }
  }

  /** A cell's search text: rendered, formatted for its type, entities decoded, line breaks gone. */
  function searchText(cell, type) {
    let data = library.renderFilter(cell);
    const format = library.search[type];
    if (format) data = format(data);
    if (data === null) data = '';
    if (typeof data !== 'string' && data.toString) data = data.toString();
    if (data.indexOf && data.indexOf('&') !== -1) data = library.decode(data);
    if (data.replace) data = data.replace(/[\r\n]/g, '');
    return data;
  }

  function searchTextsOf(settings) {
    if (!searchTexts) {
      const columnTypes = Array.from({ length: columnCount }, (_, col) => columnType(col, settings));
      searchTexts = rows.map((cells) => cells.map((cell, col) => searchText(cell, columnTypes[col])).join('  '));
    }
    return searchTexts;
  }

  /** The library's search: a longer search narrows the last result, anything else starts afresh. */
  function search(value, resorted, settings) {
    const previous = searched;
    searched = value;
    if (value.length <= 0) {
      shown = master.slice();
      return;
    }
    const { bRegex = false, bSmart = true, bCaseInsensitive = true } = (settings && settings.oPreviousSearch) || {};
    const expression = searchExpression(value, bRegex, bSmart, bCaseInsensitive, library.escapeRegex);
    const texts = searchTextsOf(settings);
    const from = resorted || previous.length > value.length || value.indexOf(previous) !== 0 ? master : shown;
    shown = from.filter((row) => expression.test(texts[row]));
  }

  return {
    /**
     * The rows of the page asked for, with the counts the table's information line shows.
     * @param {PageRequest} request
     * @param {any} [settings] the table's settings (its language's decimal mark and search options)
     */
    answer(request, settings = undefined) {
      const order = (request.order || []).map(({ column, dir }) => ({ column: Number(column), dir }));
      const orderKey = JSON.stringify(order);
      const value = request.search && typeof request.search.value === 'string' ? request.search.value : '';
      const resorted = orderKey !== orderApplied;
      if (resorted) {
        sortBy(order, settings);
        orderApplied = orderKey;
      }
      if (resorted || value !== searched) search(value, resorted, settings);
      const start = Math.max(0, Number(request.start) || 0);
      const length = Number(request.length);
      const page = length < 0 ? shown.slice(start) : shown.slice(start, start + length);
      return {
        draw: request.draw,
        recordsTotal: rows.length,
        recordsFiltered: shown.length,
        data: page.map((row) => rows[row]),
      };
    },

    /**
     * The rows that hold, for some column, its longest display text (the first such row), in
     * list order: the rows the library measures to size the columns.
     * @returns {number[]}
     */
    widestRows() {
      const widest = new Set();
      for (let col = 0; col < columnCount; col += 1) {
        let max = -1;
        let at = -1;
        rows.forEach((cells, i) => {
          const length = displayLength(cells[col]);
          if (length > max) {
            max = length;
            at = i;
          }
        });
        if (at >= 0) widest.add(at);
      }
      return [...widest].sort((a, b) => a - b);
    },
  };

  /** The length the library gives a cell's display text: markup left out, &nbsp; one space. */
  function displayLength(cell) {
    const text = String(cell);
    // Only these characters make the rendered text differ from the cell's own.
    if (!/[<>"&]/.test(text)) return text.length;
    return `${library.renderDisplay(cell)}`.replace(/<.*?>/g, '').replace(/&nbsp;/g, ' ').length;
  }
}
