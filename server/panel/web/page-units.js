// Every unit, live: a row per unit that changes as the stream tells, sorted by any column,
// found by a search over name, MAC and address, filtered by wall and to those offline;
// units ticked in the list (Shift for a range) take power, a preset or a wall at once.
import {api} from './api.js';
import {announce, resultOutput, showBusy, showResult} from './announce.js';
import {clear, el} from './dom.js';
import {timeText} from './clock.js';
import {checkbox, field, select, setMessage, textInput} from './form.js';
import {listen, liveUnits, mergeUnits} from './live.js';
import {emptyRow, table} from './table.js';
import {selectionPanel} from './units-selection.js';
import {compareMacs, unitName, unitPower, wallNames} from './units-view.js';

const byText = (value) => (a, b) => String(value(a)).localeCompare(String(value(b)), undefined, {numeric: true});

// Each column: its title, its order, and the cell's content.
const COLUMNS = [
  {
    title: 'Name',
    order: byText(unitName),
    cell: (u) => el('a', {href: `#/unit/${encodeURIComponent(u.mac)}`}, unitName(u)),
  },
  {title: 'MAC', order: (a, b) => compareMacs(a.mac, b.mac), cell: (u) => u.mac},
  {
    title: 'Address',
    order: byText((u) =>
      u.address
        .split('.')
        .map((n) => n.padStart(3, '0'))
        .join('.'),
    ),
    cell: (u) => u.address,
  },
  {title: 'State', order: byText((u) => (u.online ? 0 : 1)), cell: (u) => (u.online ? 'online' : 'offline')},
  {title: 'Power', order: byText(unitPower), cell: (u) => (u.online ? unitPower(u) : `${unitPower(u)} (last read)`)},
  {
    title: 'Firmware',
    order: byText((u) => (u.values && u.values.firmware) ?? ''),
    cell: (u) => String((u.values && u.values.firmware) ?? ''),
  },
  {title: 'Walls', order: byText(wallNames), cell: wallNames},
  {title: 'Last seen', order: byText((u) => u.last_seen || ''), cell: (u) => timeText(u.last_seen)},
];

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
  let sortColumn = 1;
  let descending = false;
  let shownUnits = []; // in the order shown
  let anchor = null; // the MAC of the box last ticked by hand, the start of a Shift range
  const rows = new Map();
  const picked = new Set();
  const wallFilter = select([['', 'All walls']]);
  const search = field('Search', textInput({type: 'search', placeholder: 'name, MAC or address'}));
  const offlineOnly = checkbox('Offline only');
  const selection = selectionPanel(() => shownUnits.filter((u) => picked.has(u.mac)).map((u) => u.mac));
  const t = table(
    'Units',
    [{title: 'Pick', label: false, class: 'pick'}, ...COLUMNS.map((c) => ({title: c.title, sort: true}))],
    (index) => {
      descending = index - 1 === sortColumn ? !descending : false;
      sortColumn = index - 1;
      render();
    },
  );

  function shown(unit) {
    const words = search.input.value.trim().toLowerCase();
    const found = !words || [unit.name || '', unit.mac, unit.address].some((t) => t.toLowerCase().includes(words));
    return (
      found &&
      (!offlineOnly.input.checked || !unit.online) &&
      (!wallFilter.value || (unit.walls || []).includes(wallFilter.value))
    );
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

  // A click on a box with Shift ticks (or clears) every box from the last one ticked by
  // hand to this one, as this one now is.
  function pick(mac, box, event) {
    const range = event.shiftKey && anchor !== null;
    const from = shownUnits.findIndex((u) => u.mac === anchor);
    const to = shownUnits.findIndex((u) => u.mac === mac);
    const macs =
      range && from >= 0 ? shownUnits.slice(Math.min(from, to), Math.max(from, to) + 1).map((u) => u.mac) : [mac];
    for (const m of macs) {
      if (box.checked) picked.add(m);
      else picked.delete(m);
      rows.get(m).querySelector('input[type="checkbox"]').checked = box.checked;
    }
    anchor = mac;
    selection.update();
  }

  function newRow(unit) {
    const box = el('input', {
      type: 'checkbox',
      'aria-label': `Select ${unit.mac}`,
      on: {click: (e) => pick(unit.mac, box, e)},
    });
    return el(
      'tr',
      {data: {mac: unit.mac}},
      el('td', {class: 'pick'}, box),
      COLUMNS.map((c) => el('td', {data: {label: c.title}})),
    );
  }

  function render() {
    const order = COLUMNS[sortColumn].order;
    const units = [...liveUnits().values()].filter(shown).sort((a, b) => {
      const o = order(a, b) || compareMacs(a.mac, b.mac);
      return descending ? -o : o;
    });
    t.showSort(sortColumn + 1, descending ? 'descending' : 'ascending');
    for (const [mac, tr] of rows) {
      if (!units.some((u) => u.mac === mac)) {
        tr.remove();
        rows.delete(mac);
        picked.delete(mac);
      }
    }
    const ordered = units.map((unit) => {
      let tr = rows.get(unit.mac);
      if (!tr) {
        tr = newRow(unit);
        rows.set(unit.mac, tr);
      }
      tr.dataset.online = String(Boolean(unit.online));
      tr.classList.toggle('offline', !unit.online);
      tr.cells[0].firstChild.setAttribute('aria-label', `Select ${unitName(unit)}`);
      COLUMNS.forEach((column, i) => {
        const td = tr.cells[i + 1];
        const content = column.cell(unit);
        const text = content instanceof Node ? content.textContent : content;
        if (td.textContent !== text || td.childNodes.length === 0) td.replaceChildren(content);
      });
      return tr;
    });
    shownUnits = units;
    placeRows(ordered);
    if (ordered.length === 0) t.tbody.append(emptyRow(COLUMNS.length + 1, 'No units'));
    const all = [...liveUnits().values()];
    summary.textContent =
      `${units.length} of ${all.length} units shown, ` + `${all.filter((u) => !u.online).length} offline`;
    selection.update();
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
      selection.walls(walls);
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
  search.input.addEventListener('input', render);
  offlineOnly.input.addEventListener('change', render);
  const filter = field('Wall', wallFilter);
  root.append(
    el('h1', {}, 'Units'),
    el('div', {class: 'row toolbar', data: {read: ''}}, search.wrap, filter.wrap, offlineOnly.wrap, summary),
    selection.root,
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
