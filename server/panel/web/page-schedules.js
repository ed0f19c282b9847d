// Schedules: each with its next run, a form to make or change one, and delete.
import {api, part} from './api.js';
import {announce} from './announce.js';
import {el, localTime} from './dom.js';
import {listen, liveUnits} from './live.js';
import {DAYS, scheduleForm} from './schedule-form.js';
import {section} from './section.js';
import {emptyRow, row, table} from './table.js';

const COLUMNS = ['Name', 'Target', 'Settings', 'Days', 'Time', 'Enabled', 'Catch up', 'Next run',
  'Last run', 'Actions'];

function dayText(days) {
  return DAYS.filter(([value]) => days.includes(value)).map(([, caption]) => caption).join(' ');
}

export function schedulesPage(root) {
  const t = table('Schedules', COLUMNS.map((title) => ({title})));
  const formPlace = el('div');
  let form = null;

  function actions(schedule) {
    return el('span', {class: 'row'},
      el('button', {type: 'button', 'aria-label': `Edit ${schedule.name}`, on: {click: () => form && form.edit(schedule)}}, 'Edit'),
      el('button', {type: 'button', 'aria-label': `Delete ${schedule.name}`, on: {click: async () => {
        if (!window.confirm(`Delete the schedule ${schedule.name}?`)) return;
        try {
          await api('DELETE', `/api/v1/schedules/${part(schedule.name)}`);
          announce(`Schedule ${schedule.name} deleted`);
        } catch (error) {
          announce(`Deleting ${schedule.name} failed: ${error.message}`);
        }
        load();
      }}}, 'Delete'));
  }

  async function load() {
    let schedules;
    try {
      schedules = await api('GET', '/api/v1/schedules');
    } catch (error) {
      announce(`Schedules could not be read: ${error.message}`);
      return;
    }
    t.tbody.replaceChildren(...schedules.map((s) => row({data: {name: s.name}}, [
      s.name,
      s.target.unit ? `unit ${s.target.unit}` : `wall ${s.target.wall}`,
      s.settings.join(' '),
      dayText(s.days),
      s.time,
      s.enabled ? 'yes' : 'no',
      s.catch_up ? 'yes' : 'no',
      el('span', {class: 'next-run', data: {time: s.next_run || ''}}, localTime(s.next_run) || 'none'),
      localTime(s.last_run) || 'never',
      actions(s),
    ])));
    if (schedules.length === 0) t.tbody.append(emptyRow(COLUMNS.length, 'No schedules yet'));
  }

  async function save(name, body) {
    try {
      await api('PUT', `/api/v1/schedules/${part(name)}`, body);
      load();
      return '';
    } catch (error) {
      return error.message;
    }
  }

  async function makeForm() {
    try {
      const [units, walls] = await Promise.all([
        liveUnits().size ? [...liveUnits().values()] : api('GET', '/api/v1/units'),
        api('GET', '/api/v1/walls'),
      ]);
      form = scheduleForm(units.map((u) => u.mac).sort(), walls.map((w) => w.name), save);
      formPlace.replaceChildren(form.root);
    } catch (error) {
      announce(`The form could not be filled: ${error.message}`);
    }
  }

  root.append(el('h1', {}, 'Schedules'), el('div', {class: 'table-wrap'}, t.root),
    section('Make or change a schedule', formPlace));
  load();
  makeForm();
  return listen((message) => {
    if (message.type === 'event' && message.event.kind === 'schedule') load();
  });
}
