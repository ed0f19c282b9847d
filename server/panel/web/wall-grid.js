// A wall drawn as its screens: its layout's cells row by row, each showing its unit's
// name, whether it is online and its power; activating a cell opens that unit's page.
import {el} from './dom.js';
import {liveUnits} from './live.js';
import {unitName, unitPower} from './units-view.js';

// How many of the members are on: {on, of}.
export function membersOn(macs) {
  const on = macs.filter((mac) => unitPower(liveUnits().get(mac) || {}) === 'on').length;
  return {on, of: macs.length};
}

function cellOf(mac, row, column) {
  const where = `row ${row}, column ${column}`;
  if (!mac) return el('span', {class: 'cell empty', role: 'img', 'aria-label': `${where}: empty`}, 'empty');
  const unit = liveUnits().get(mac) || {mac};
  const online = Boolean(unit.online);
  const power = unitPower(unit);
  const state = `${online ? 'online' : 'offline'}${power ? `, ${power}` : ''}`;
  // The name read out is the text shown, then where the cell is.
  return el(
    'a',
    {class: 'cell', href: `#/unit/${encodeURIComponent(mac)}`, data: {mac, online: String(online), power}},
    el('span', {class: 'cell-name'}, unitName(unit)),
    el('span', {class: 'cell-state'}, state),
    el('span', {class: 'visually-hidden'}, `, ${where}`),
  );
}

// The grid of a layout {rows, columns, cells}; draw() again after the units changed.
export function wallGrid(layout) {
  const root = el('div', {class: 'wall-grid', role: 'group', 'aria-label': 'The wall as its screens'});
  root.classList.add(`columns-${layout.columns}`);
  return {
    root,
    draw() {
      root.replaceChildren(
        ...layout.cells.map((mac, i) => cellOf(mac, Math.floor(i / layout.columns) + 1, (i % layout.columns) + 1)),
      );
    },
  };
}
