// Every unit, live: a row per unit that changes as the stream tells, sorted by any column
// and filtered by wall.
import {api} from './api.js';
import {announce, resultOutput, showBusy, showResult} from './announce.js';
import {clear, el, localTime} from './dom.js';
import {field, select, setMessage, textInput} from './form.js';
import {listen, liveUnits, mergeUnits} from './live.js';
import {emptyRow, table} from './table.js';
import {unitPower, wallNames} from './units-view.js';

const COLUMNS = [
  {title: 'MAC', value: (u) => u.mac},
  {
    title: 'Address',
    value: (u) =>
      u.address
        .split('.')
        .map((n) => n.padStart(3, '0'))
        .join('.'),
  },
  {title: 'Online', value: (u) => (u.online ? 0 : 1)},
  {title: 'Power', value: (u) => unitPower(u)},
  {title: 'Firmware', value: (u) => String((u.values && u.values.firmware) ?? '')},
  {title: 'Walls', value: (u) => wallNames(u)},
  {title: 'Last seen', value: (u) => u.last_seen || ''},
];

function cells(unit) {
  return [
    el('a', {href: `#/unit/${encodeURIComponent(unit.mac)}`}, unit.mac),
    unit.address,
    unit.online ? 'yes' : 'no',
    unitPower(unit),
    String((unit.values && unit.values.firmware) ?? ''),
    wallNames(unit),
    localTime(unit.last_seen),
  ];
}

function addUnitForm() {
  const address = field('Address', textInput({inputmode: 'decimal', placeholder: '10.77.0.20'}));
  const output = resultOutput();
  const form = el(
    'form',
    {
      class: 'row add-unit',
      novalidate: true,
      on: {
        submit: async (event) => {
          event.preventDefault();
          const text = address.input.value.trim();
          const good = /^\d{1,3}(\.\d{1,3}){3}$/.test(text) && text.split('.').every((n) => Number(n) <= 255);
          setMessage(address.input, good ? '' : 'Type an IPv4 address, for example 10.77.0.20');
          if (!good) return;
          showBusy(output);
          try {
            await api('POST', '/api/v1/units', {address: text});
            showResult(output, `Add unit ${text}`, '');
          } catch (error) {
            showResult(output, `Add unit ${text}`, error.message);
          }
        },
      },
    },
    address.wrap,
    el('button', {type: 'submit'}, 'Add unit'),
    output,
  );
  return el('details', {class: 'add'}, el('summary', {}, 'Add a unit by address'), form);
}

export function unitsPage(root) {
  let sortColumn = 0;
  let descending = false;
  const rows = new Map();
  const wallFilter = select([['', 'All walls']]);
  const t = table(
    'Units',
    COLUMNS.map((c) => ({title: c.title, sort: true})),
    (index) => {
      descending = index === sortColumn ? !descending : false;
      sortColumn = index;
      render();
    },
  );

  function shown(unit) {
    return !wallFilter.value || (unit.walls || []).includes(wallFilter.value);
  }

  // Puts the rows in order moving only those out of place; the row that holds the focus
  // stays where it is (a moved element loses the focus) and the others go around it.
  function placeRows(ordered) {
    for (const empty of t.tbody.querySelectorAll('tr.empty')) empty.remove();
    const pivot = Math.max(
      0,
      ordered.findIndex((tr) => tr.contains(document.activeElement)),
    );
    if (ordered.length === 0) return;
    if (!ordered[pivot].isConnected) t.tbody.append(ordered[pivot]);
    for (let i = pivot - 1; i >= 0; --i) {
      if (ordered[i].nextSibling !== ordered[i + 1]) t.tbody.insertBefore(ordered[i], ordered[i + 1]);
    }
    for (let i = pivot + 1; i < ordered.length; ++i) {
      if (ordered[i - 1].nextSibling !== ordered[i]) t.tbody.insertBefore(ordered[i], ordered[i - 1].nextSibling);
    }
  }

  function render() {
    const value = COLUMNS[sortColumn].value;
    const units = [...liveUnits().values()].filter(shown).sort((a, b) => {
      const order =
        String(value(a)).localeCompare(String(value(b)), undefined, {numeric: true}) || a.mac.localeCompare(b.mac);
      return descending ? -order : order;
    });
    t.showSort(sortColumn, descending ? 'descending' : 'ascending');
    for (const [mac, tr] of rows) {
      if (!units.some((u) => u.mac === mac)) {
        tr.remove();
        rows.delete(mac);
      }
    }
    const ordered = units.map((unit) => {
      let tr = rows.get(unit.mac);
      if (!tr) {
        tr = el('tr', {data: {mac: unit.mac}});
        rows.set(unit.mac, tr);
      }
      tr.dataset.online = String(Boolean(unit.online));
      tr.classList.toggle('offline', !unit.online);
      const texts = cells(unit);
      while (tr.cells.length < texts.length) tr.append(el('td'));
      texts.forEach((cell, i) => {
        const td = tr.cells[i];
        const text = cell instanceof Node ? cell.textContent : cell;
        if (td.textContent !== text || td.childNodes.length === 0) td.replaceChildren(cell);
      });
      return tr;
    });
    placeRows(ordered);
    if (ordered.length === 0) t.tbody.append(emptyRow(COLUMNS.length, 'No units'));
    summary.textContent =
      `${units.length} of ${liveUnits().size} units shown, ` + `${units.filter((u) => u.online).length} online`;
  }

  async function loadWalls() {
    try {
      const walls = await api('GET', '/api/v1/walls');
      const chosen = wallFilter.value;
      clear(wallFilter).append(
        el('option', {value: ''}, 'All walls'),
        ...walls.map((w) => el('option', {value: w.name}, w.name)),
      );
      wallFilter.value = walls.some((w) => w.name === chosen) ? chosen : '';
    } catch (error) {
      announce(`Walls could not be read: ${error.message}`);
    }
  }

  // At the start (the stream's snapshot may be older than the last change of a wall) and
  // when the stream says the walls changed: it sends no unit for that.
  async function loadUnits() {
    const asked = performance.now();
    try {
      mergeUnits(await api('GET', '/api/v1/units'), asked);
      render();
    } catch (error) {
      announce(`Units could not be read: ${error.message}`);
    }
  }

  const summary = el('p', {class: 'summary', 'aria-live': 'off'});
  wallFilter.addEventListener('change', render);
  const filter = field('Wall', wallFilter);
  root.append(
    el('h1', {}, 'Units'),
    el('div', {class: 'row toolbar'}, filter.wrap, summary),
    el('div', {class: 'table-wrap'}, t.root),
    addUnitForm(),
  );
  render();
  loadUnits();
  loadWalls();
  return listen((message) => {
    if (message.type === 'snapshot' || message.type === 'unit') render();
    if (message.type === 'walls') {
      loadWalls();
      loadUnits();
    }
  });
}
