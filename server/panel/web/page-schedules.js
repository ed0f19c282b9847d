// Schedules: each with its next run in the server's time zone, run now, paused or resumed
// in its row, changed in the form or deleted; a new one never replaces one of its name.
import {api, part} from './api.js';
import {announce} from './announce.js';
import {timeText, timeZone} from './clock.js';
import {ask} from './dialog.js';
import {el} from './dom.js';
import {listen, liveUnits} from './live.js';
import {memberResults} from './member-results.js';
import {DAYS, scheduleForm} from './schedule-form.js';
import {focusHeading} from './router.js';
import {section} from './section.js';
import {emptyRow, row, table} from './table.js';
import {resultsOf, unitTarget, wallTarget} from './target.js';
import {compareMacs, unitLabel} from './units-view.js';

const COLUMNS = ['Name', 'Target', 'Does', 'Days', 'Time', 'State', 'Catch up', 'Next run', 'Last run', 'Actions'];

function dayText(days) {
  return DAYS.filter(([value]) => days.includes(value))
    .map(([, caption]) => caption)
    .join(' ');
}

const targetText = (s) =>
  s.target.unit ? `unit ${unitLabel(liveUnits().get(s.target.unit) || {mac: s.target.unit})}` : `wall ${s.target.wall}`;

// What a schedule puts as its body (the document without what the server adds).
function bodyOf(s, changes) {
  const {target, settings, scene, days, time, enabled, catch_up} = s;
  return {target, ...(scene ? {scene} : {settings}), days, time, enabled, catch_up, ...changes};
}

export function schedulesPage(root) {
  const t = table(
    'Schedules',
    COLUMNS.map((title) => ({title, label: title !== 'Actions'})),
  );
  const formPlace = el('div');
  const results = memberResults();
  let form = null;

  // Sends what the schedule does to its target now, after asking.
  async function runNow(s) {
    const target = s.target.unit ? unitTarget(s.target.unit) : wallTarget(s.target.wall, () => {});
    let units;
    try {
      units = (await target.macs()).length;
    } catch (error) {
      tell(`Run ${s.name} failed: ${error.message}`);
      return;
    }
    if (!(await ask({title: `Run ${s.name} now on ${targetText(s)}?`, units, action: 'Run now'}))) return;
    let answer;
    try {
      answer = s.scene
        ? await resultsOf(api('POST', `/api/v1/walls/${part(s.target.wall)}/scenes/${part(s.scene)}/recall`))
        : await target.settings(s.settings);
    } catch (error) {
      answer = {error: error.message, results: []};
    }
    results.show(`Run ${s.name}`, answer.results, status);
    tell(answer.error ? `Run ${s.name}: failed: ${answer.error}` : `Run ${s.name}: ok`);
  }

  async function setEnabled(s, enabled) {
    const what = enabled ? 'Resume' : 'Pause';
    try {
      await api('PUT', `/api/v1/schedules/${part(s.name)}`, bodyOf(s, {enabled}));
      tell(`${what} ${s.name}: ok`);
    } catch (error) {
      tell(`${what} ${s.name}: failed: ${error.message}`);
    }
    load();
  }

  async function remove(s) {
    if (
      !(await ask({title: `Delete the schedule ${s.name}?`, text: 'Nothing is sent to the units.', action: 'Delete'}))
    )
      return;
    try {
      await api('DELETE', `/api/v1/schedules/${part(s.name)}`);
      tell(`Schedule ${s.name} deleted`);
    } catch (error) {
      tell(`Deleting ${s.name} failed: ${error.message}`);
    }
    load();
  }

  function actions(s) {
    const button = (caption, onClick) =>
      el('button', {type: 'button', 'aria-label': `${caption} ${s.name}`, on: {click: onClick}}, caption);
    return el(
      'span',
      {class: 'row'},
      button('Edit', () => form && form.edit(s)),
      button('Run now', () => runNow(s)),
      s.enabled ? button('Pause', () => setEnabled(s, false)) : button('Resume', () => setEnabled(s, true)),
      button('Delete', () => remove(s)),
    );
  }

  // What the table's last action did, beside the table and said aloud.
  function tell(text) {
    status.textContent = text;
    announce(text);
  }

  // The rows are built again: a button that had the focus hands it to the same button of
  // the new rows (Pause and Resume are one place), or, when its schedule is gone, to the
  // page's heading.
  function keepFocus(build) {
    const had = t.tbody.contains(document.activeElement) ? document.activeElement.getAttribute('aria-label') : null;
    build();
    if (had === null) return;
    const same = (label) => [...t.tbody.querySelectorAll('button')].find((b) => b.getAttribute('aria-label') === label);
    const swapped = had.replace(/^(Pause|Resume) /, (m, w) => (w === 'Pause' ? 'Resume ' : 'Pause '));
    const next = same(had) || same(swapped);
    if (next) next.focus();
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
        row(
          {data: {name: s.name}},
          [
            s.name,
            targetText(s),
            s.scene ? `scene ${s.scene}` : s.settings.join(' '),
            dayText(s.days),
            `${s.time} (${timeZone()})`,
            s.enabled ? 'active' : 'paused',
            s.catch_up ? 'yes' : 'no',
            el('span', {class: 'next-run', data: {time: s.next_run || ''}}, timeText(s.next_run) || 'none'),
            timeText(s.last_run) || 'never',
            actions(s),
          ],
          t.labels,
        ),
      ),
    );
    if (schedules.length === 0) t.tbody.append(emptyRow(COLUMNS.length, 'No schedules yet'));
  }

  // A new schedule asks the server not to replace one of the same name.
  async function save(name, body, isNew) {
    try {
      await api('PUT', `/api/v1/schedules/${part(name)}`, body, isNew ? {'If-None-Match': '*'} : {});
      load();
      return '';
    } catch (error) {
      return error.status === 412 ? `a schedule named ${name} exists` : error.message;
    }
  }

  async function makeForm() {
    try {
      const [units, walls] = await Promise.all([
        liveUnits().size ? [...liveUnits().values()] : api('GET', '/api/v1/units'),
        api('GET', '/api/v1/walls'),
      ]);
      form = scheduleForm(
        units.sort((a, b) => compareMacs(a.mac, b.mac)).map((u) => [u.mac, unitLabel(u)]),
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
    el('p', {class: 'zone-note'}, `Times are the server's, in ${timeZone()}, 24-hour.`),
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
