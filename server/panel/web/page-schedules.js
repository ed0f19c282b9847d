// Schedules: each with its next run, a form to make or change one, and delete.
import {api, part} from './api.js';
import {announce} from './announce.js';
import {el, localTime} from './dom.js';
import {listen, liveUnits} from './live.js';
import {DAYS, scheduleForm} from './schedule-form.js';
import {focusHeading} from './router.js';
import {section} from './section.js';
import {emptyRow, row, table} from './table.js';

const COLUMNS = [
  'Name',
  'Target',
  'Settings',
  'Days',
  'Time',
  'Enabled',
  'Catch up',
  'Next run',
  'Last run',
  'Actions',
];

function dayText(days) {
  return DAYS.filter(([value]) => days.includes(value))
    .map(([, caption]) => caption)
    .join(' ');
}

export function schedulesPage(root) {
  const t = table(
    'Schedules',
    COLUMNS.map((title) => ({title})),
  );
  const formPlace = el('div');
  let form = null;

  function actions(schedule) {
    return el(
      'span',
      {class: 'row'},
      el(
        'button',
        {type: 'button', 'aria-label': `Edit ${schedule.name}`, on: {click: () => form && form.edit(schedule)}},
        'Edit',
      ),
      el(
        'button',
        {
          type: 'button',
          'aria-label': `Delete ${schedule.name}`,
          on: {
            click: async () => {
              if (!window.confirm(`Delete the schedule ${schedule.name}?`)) return;
              try {
                await api('DELETE', `/api/v1/schedules/${part(schedule.name)}`);
                tell(`Schedule ${schedule.name} deleted`);
              } catch (error) {
                tell(`Deleting ${schedule.name} failed: ${error.message}`);
              }
              load();
            },
          },
        },
        'Delete',
      ),
    );
  }

  // What the table's last action did, beside the table and said aloud.
  function tell(text) {
    status.textContent = text;
    announce(text);
  }

  // The rows are built again: a button that had the focus hands it to the same button of
  // the new rows, or, when its schedule is gone, to the page's heading.
  function keepFocus(build) {
    const had = t.tbody.contains(document.activeElement) ? document.activeElement.getAttribute('aria-label') : null;
    build();
    if (had === null) return;
    const same = [...t.tbody.querySelectorAll('button')].find((b) => b.getAttribute('aria-label') === had);
    if (same) same.focus();
    else focusHeading();
  }

  async function load() {
    let schedules;
    try {
      schedules = await api('GET', '/api/v1/schedules');
    } catch (error) {
      announce(`Schedules could not be read: ${error.message}`);
      return;
    }
    keepFocus(() => showRows(schedules));
  }

  function showRows(schedules) {
    t.tbody.replaceChildren(
      ...schedules.map((s) =>
        row({data: {name: s.name}}, [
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
        ]),
      ),
    );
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
      form = scheduleForm(
        units.map((u) => u.mac).sort(),
        walls.map((w) => w.name),
        save,
      );
      formPlace.replaceChildren(form.root);
    } catch (error) {
      announce(`The form could not be filled: ${error.message}`);
    }
  }

  const status = el('p', {class: 'summary', 'aria-live': 'off'});
  root.append(
    el('h1', {}, 'Schedules'),
    el('div', {class: 'table-wrap'}, t.root),
    status,
    section('Make or change a schedule', formPlace),
  );
  load();
  makeForm();
  // A snapshot comes after the stream was down: runs may have happened meanwhile.
  return listen((message) => {
    if (message.type === 'snapshot' || (message.type === 'event' && message.event.kind === 'schedule')) load();
  });
}
