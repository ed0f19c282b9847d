// Walls: the list, a form to create one, and for the chosen wall its forms, its backup
// and restore, and every setting sent to all its members at once.
import {api} from './api.js';
import {announce} from './announce.js';
import {el} from './dom.js';
import {controls} from './controls.js';
import {liveUnits} from './live.js';
import {memberResults} from './member-results.js';
import {section} from './section.js';
import {emptyRow, row, table} from './table.js';
import {wallTarget} from './target.js';
import {backupGroup, restoreGroup} from './wall-backup.js';
import {createForm, deleteForm, membersForm, renameForm} from './wall-forms.js';

export function wallsPage(root) {
  let walls = [];
  let chosen = '';
  const list = table('Walls', [{title: 'Name'}, {title: 'Units'}]);
  const side = el('div', {class: 'walls-side'});
  const detail = el('div', {class: 'wall-detail'});

  async function units() {
    if (liveUnits().size > 0) return [...liveUnits().values()].sort((a, b) => a.mac.localeCompare(b.mac));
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
        row({data: {wall: wall.name}}, [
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
          wall.units.join(', ') || 'none',
        ]),
      ),
    );
    if (walls.length === 0) list.tbody.append(emptyRow(2, 'No walls yet'));
  }

  async function showDetail() {
    const wall = walls.find((w) => w.name === chosen);
    const known = await units();
    side.replaceChildren(createForm(known, changed));
    if (!wall) {
      detail.replaceChildren(el('p', {}, walls.length ? 'Choose a wall in the list.' : 'Create a wall first.'));
      return;
    }
    const results = memberResults();
    const target = wallTarget(wall.name, (what, r, output) => results.show(what, r, output));
    const settings = controls(target);
    detail.replaceChildren(
      el('h2', {}, `Wall ${wall.name}`),
      section('The wall', renameForm(wall, changed), membersForm(wall, known, changed), deleteForm(wall, changed)),
      section('Backup and restore', backupGroup(wall, target), restoreGroup(wall, target)),
      el('h2', {class: 'settings-title'}, 'Settings for every member'),
      settings.root,
    );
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
  return () => {};
}
