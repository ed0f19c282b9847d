// Walls: the list with how many members are on, a form to create one, and for the chosen
// wall its screens as a grid (from its layout), its power, its scenes, its forms (the
// layout's included), its backup and restore, and every setting sent to all its members.
import {api} from './api.js';
import {announce} from './announce.js';
import {el} from './dom.js';
import {controls} from './controls.js';
import {listen, liveUnits} from './live.js';
import {memberResults} from './member-results.js';
import {section} from './section.js';
import {emptyRow, row, table} from './table.js';
import {wallTarget} from './target.js';
import {compareMacs} from './units-view.js';
import {backupGroup, restoreGroup} from './wall-backup.js';
import {createForm, deleteForm, membersForm, renameForm} from './wall-forms.js';
import {membersOn, wallGrid} from './wall-grid.js';
import {layoutForm} from './wall-layout.js';
import {scenesSection} from './wall-scenes.js';

const onText = (wall) => {
  const {on, of} = membersOn(wall.units);
  return `${on} of ${of} on`;
};

export function wallsPage(root) {
  let walls = [];
  let chosen = '';
  let redraw = () => {}; // what shows the members' state in the chosen wall's detail
  const list = table('Walls', [{title: 'Name'}, {title: 'Units'}, {title: 'Power'}]);
  list.root.dataset.read = '';
  const side = el('div', {class: 'walls-side'});
  const detail = el('div', {class: 'wall-detail'});

  async function units() {
    if (liveUnits().size > 0) return [...liveUnits().values()].sort((a, b) => compareMacs(a.mac, b.mac));
    return api('GET', '/api/v1/units');
  }

  // After a form's change: the page built again with `name` chosen.
  function changed(name) {
    chosen = name;
    return load();
  }

  // The chosen wall marked in place: the button pressed keeps the focus.
  function markChosen() {
    for (const button of list.tbody.querySelectorAll('button[aria-pressed]')) {
      button.setAttribute('aria-pressed', String(button.closest('tr').dataset.wall === chosen));
    }
  }

  function showList() {
    list.tbody.replaceChildren(
      ...walls.map((wall) =>
        row(
          {data: {wall: wall.name}},
          [
            el(
              'button',
              {
                type: 'button',
                class: 'link',
                'aria-pressed': String(wall.name === chosen),
                on: {
                  click: () => {
                    chosen = wall.name;
                    markChosen();
                    showDetail();
                  },
                },
              },
              wall.name,
            ),
            String(wall.units.length),
            el('span', {class: 'wall-power'}, onText(wall)),
          ],
          list.labels,
        ),
      ),
    );
    if (walls.length === 0) list.tbody.append(emptyRow(3, 'No walls yet'));
  }

  async function showDetail() {
    const wall = walls.find((w) => w.name === chosen);
    const known = await units();
    side.replaceChildren(createForm(known, changed));
    if (!wall) {
      redraw = () => {};
      detail.replaceChildren(el('p', {}, walls.length ? 'Choose a wall in the list.' : 'Create a wall first.'));
      return;
    }
    const results = memberResults();
    const target = wallTarget(wall.name, (what, r, output) => results.show(what, r, output));
    const settings = controls(target);
    const grid = wall.layout && wall.layout.cells ? wallGrid(wall.layout) : null;
    redraw = () => {
      if (grid) grid.draw();
      settings.update({}, {members: membersOn(wall.units)});
      for (const cell of list.tbody.querySelectorAll('tr[data-wall] .wall-power')) {
        const w = walls.find((x) => x.name === cell.closest('tr').dataset.wall);
        if (w) cell.textContent = onText(w);
      }
    };
    detail.replaceChildren(
      el('h2', {}, `Wall ${wall.name}`),
      grid ? grid.root : el('p', {class: 'summary'}, 'No layout yet: place the members in "Layout" below.'),
      settings.root.firstChild, // System Settings: power, first
      scenesSection(wall, target),
      section(
        'The wall',
        renameForm(wall, changed),
        membersForm(wall, known, changed),
        layoutForm(wall, changed),
        deleteForm(wall, changed),
      ),
      section('Backup and restore', backupGroup(wall, target), restoreGroup(wall, target)),
      el('h2', {class: 'settings-title'}, 'Settings for every member'),
      settings.root,
    );
    redraw();
  }

  async function load() {
    try {
      walls = await api('GET', '/api/v1/walls');
    } catch (error) {
      announce(`Walls could not be read: ${error.message}`);
      return;
    }
    if (!walls.some((w) => w.name === chosen)) chosen = walls.length ? walls[0].name : '';
    showList();
    await showDetail();
  }

  root.append(
    el('h1', {}, 'Walls'),
    el('div', {class: 'columns'}, el('div', {}, el('div', {class: 'table-wrap'}, list.root), side), detail),
  );
  load();
  return listen((message) => {
    if (message.type === 'unit' || message.type === 'snapshot') redraw();
  });
}
