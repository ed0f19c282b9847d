// A table with a caption and column headers; sortable headers are buttons that tell
// screen readers the order through aria-sort. On a phone the rows read as cards, each
// cell headed by its column's title (data-label), the sort buttons above them.
import {el} from './dom.js';

// columns: [{title, sort?: true, label?: false}]; onSort(index) runs when a sortable header
// is pressed. `label: false` leaves a cell unheaded in the cards (a check box, actions).
export function table(caption, columns, onSort) {
  const headers = columns.map((column, index) => {
    const content = column.sort
      ? el('button', {type: 'button', class: 'sort', on: {click: () => onSort(index)}}, column.title)
      : column.title;
    return el('th', {scope: 'col', class: column.class, data: column.sort ? {sortable: ''} : {}}, content);
  });
  const tbody = el('tbody');
  const root = el(
    'table',
    {class: 'cards'},
    el('caption', {}, caption),
    el('thead', {data: {read: ''}}, el('tr', {}, headers)),
    tbody,
  );
  return {
    root,
    tbody,
    // The titles that head each cell in the cards.
    labels: columns.map((c) => (c.label === false ? null : c.title)),
    // Marks the sorted column: 'ascending' or 'descending'.
    showSort(index, direction) {
      headers.forEach((th, i) => {
        if (i === index) th.setAttribute('aria-sort', direction);
        else th.removeAttribute('aria-sort');
      });
    },
  };
}

// One cell headed by `label` in the cards.
export function cell(content, label) {
  return el('td', {data: label ? {label} : {}}, content);
}

// One row of cells (texts or nodes); `labels` from the table heads them in the cards.
export function row(attributes, cells, labels = []) {
  return el(
    'tr',
    attributes,
    cells.map((content, i) => cell(content, labels[i])),
  );
}

// A row that says the table is empty, across all columns.
export function emptyRow(columns, text) {
  return el('tr', {class: 'empty'}, el('td', {colspan: String(columns)}, text));
}
