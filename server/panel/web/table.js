// A table with a caption and column headers; sortable headers are buttons that tell
// screen readers the order through aria-sort.
import {el} from './dom.js';

// columns: [{title, sort?: true}]; onSort(index) runs when a sortable header is pressed.
export function table(caption, columns, onSort) {
  const headers = columns.map((column, index) => {
    const content = column.sort
      ? el('button', {type: 'button', class: 'sort', on: {click: () => onSort(index)}}, column.title)
      : column.title;
    return el('th', {scope: 'col'}, content);
  });
  const tbody = el('tbody');
  const root = el('table', {}, el('caption', {}, caption), el('thead', {}, el('tr', {}, headers)), tbody);
  return {
    root,
    tbody,
    // Marks the sorted column: 'ascending' or 'descending'.
    showSort(index, direction) {
      headers.forEach((th, i) => {
        if (i === index) th.setAttribute('aria-sort', direction);
        else th.removeAttribute('aria-sort');
      });
    },
  };
}

// One row of cells (texts or nodes).
export function row(attributes, cells) {
  return el(
    'tr',
    attributes,
    cells.map((cell) => el('td', {}, cell)),
  );
}

// A row that says the table is empty, across all columns.
export function emptyRow(columns, text) {
  return el('tr', {class: 'empty'}, el('td', {colspan: String(columns)}, text));
}
