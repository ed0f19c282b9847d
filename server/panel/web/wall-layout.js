// The layout of a wall edited in the page, every step by keyboard: rows and columns from
// lists, then for each cell a list of the members ("Row 1, column 2"); each member in at
// most one cell. Saved with the wall's members.
import {api, part} from './api.js';
import {el} from './dom.js';
import {field, select} from './form.js';
import {liveUnits} from './live.js';
import {unitLabel} from './units-view.js';
import {wallForm} from './wall-forms.js';

const SIZES = Array.from({length: 15}, (_, i) => [String(i + 1), String(i + 1)]);

// `changed(name)` after the server took it (as the other forms of the wall).
export function layoutForm(wall, changed) {
  const layout = wall.layout || {rows: 1, columns: Math.max(1, wall.units.length), cells: []};
  const rows = field('Rows', select(SIZES));
  const columns = field('Columns', select(SIZES));
  rows.input.value = String(layout.rows);
  columns.input.value = String(layout.columns);
  const cellsBox = el('div', {class: 'layout-cells'});
  let cells = []; // the cell lists, row by row
  // Where each member stands, by row and column, to keep it there when the size changes.
  const placed = new Map();
  layout.cells.forEach((mac, i) => mac && placed.set(`${Math.floor(i / layout.columns)},${i % layout.columns}`, mac));

  const choices = [['', 'empty'], ...wall.units.map((mac) => [mac, unitLabel(liveUnits().get(mac) || {mac})])];
  function drawCells() {
    for (const list of cells) if (list.value) placed.set(list.dataset.at, list.value);
    const r = Number(rows.input.value);
    const c = Number(columns.input.value);
    cellsBox.className = `layout-cells columns-${c}`;
    cells = [];
    for (let i = 0; i < r * c; ++i) {
      const at = `${Math.floor(i / c)},${i % c}`;
      const list = select(choices, {'aria-label': `Row ${Math.floor(i / c) + 1}, column ${(i % c) + 1}`, data: {at}});
      list.value = placed.get(at) || '';
      list.addEventListener('change', () => placed.set(at, list.value));
      cells.push(list);
    }
    cellsBox.replaceChildren(...cells);
  }
  rows.input.addEventListener('change', drawCells);
  columns.input.addEventListener('change', drawCells);
  drawCells();

  return wallForm('Layout', [el('div', {class: 'row'}, rows.wrap, columns.wrap), cellsBox], 'Save layout', async () => {
    const chosen = cells.map((list) => list.value || null);
    const twice = chosen.find((mac, i) => mac && chosen.indexOf(mac) !== i);
    if (twice) throw new Error(`${unitLabel(liveUnits().get(twice) || {mac: twice})} is in two cells`);
    const body = {
      units: wall.units,
      layout: {rows: Number(rows.input.value), columns: Number(columns.input.value), cells: chosen},
    };
    await api('PUT', `/api/v1/walls/${part(wall.name)}`, body);
    await changed(wall.name);
  });
}
