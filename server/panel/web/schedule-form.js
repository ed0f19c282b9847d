// The form of a schedule: name, a unit or a wall, settings, days, time, enabled, catch up.
import {resultOutput, showBusy, showResult} from './announce.js';
import {el} from './dom.js';
import {checkbox, field, nameError, select, setMessage, textInput} from './form.js';
import {settingsError, splitSettings} from './settings.js';

export const DAYS = [
  ['mon', 'Mon'],
  ['tue', 'Tue'],
  ['wed', 'Wed'],
  ['thu', 'Thu'],
  ['fri', 'Fri'],
  ['sat', 'Sat'],
  ['sun', 'Sun'],
];

// save(name, body) sends it and answers '' or the error; the form checks every field
// first, as the server does.
export function scheduleForm(units, walls, save) {
  const name = field('Name', textInput());
  const unit = field('Unit', select([['', 'no unit'], ...units.map((mac) => [mac, mac])]));
  const wall = field('Wall', select([['', 'no wall'], ...walls.map((w) => [w, w])]));
  unit.input.addEventListener('change', () => {
    if (unit.input.value) wall.input.value = '';
  });
  wall.input.addEventListener('change', () => {
    if (wall.input.value) unit.input.value = '';
  });
  const settings = field(
    'Settings',
    textInput({placeholder: 'power=off'}),
    'As the command line writes them, apart by blanks: power=off preset=4x2 brightness.A=50',
  );
  const days = DAYS.map(([value, caption]) => checkbox(caption, {value}));
  const dayMessage = el('span', {class: 'message'});
  const time = field('Time', el('input', {type: 'time', required: true}), "HH:MM, the server's local time");
  const enabled = checkbox('Enabled', {checked: true});
  const catchUp = checkbox('Catch up');
  const output = resultOutput();

  function check() {
    const faults = [
      [name.input, nameError(name.input.value.trim(), 'schedule')],
      [unit.input, unit.input.value || wall.input.value ? '' : 'Choose a unit or a wall'],
      [settings.input, settingsError(splitSettings(settings.input.value))],
      [time.input, /^([01][0-9]|2[0-3]):[0-5][0-9]$/.test(time.input.value) ? '' : 'Type a time HH:MM'],
    ];
    for (const [input, message] of faults) setMessage(input, message);
    dayMessage.textContent = days.some((d) => d.input.checked) ? '' : 'Tick at least one day';
    return faults.every(([, message]) => !message) && !dayMessage.textContent;
  }

  const form = el(
    'form',
    {
      class: 'schedule-form',
      novalidate: true,
      on: {
        submit: async (event) => {
          event.preventDefault();
          if (!check()) {
            showResult(output, 'Save', 'see the fields');
            return;
          }
          const body = {
            target: unit.input.value ? {unit: unit.input.value} : {wall: wall.input.value},
            settings: splitSettings(settings.input.value),
            days: days.filter((d) => d.input.checked).map((d) => d.input.value),
            time: time.input.value,
            enabled: enabled.input.checked,
            catch_up: catchUp.input.checked,
          };
          showBusy(output);
          showResult(output, 'Save', await save(name.input.value.trim(), body));
        },
      },
    },
    el('div', {class: 'form-grid'}, name.wrap, unit.wrap, wall.wrap, time.wrap),
    settings.wrap,
    el(
      'fieldset',
      {class: 'days'},
      el('legend', {}, 'Days'),
      days.map((d) => d.wrap),
      dayMessage,
    ),
    el('div', {class: 'row'}, enabled.wrap, catchUp.wrap),
    el('div', {class: 'row'}, el('button', {type: 'submit'}, 'Save'), output),
  );

  return {
    root: form,
    // Fills the form with a schedule to change it.
    edit(schedule) {
      name.input.value = schedule.name;
      unit.input.value = schedule.target.unit || '';
      wall.input.value = schedule.target.wall || '';
      settings.input.value = schedule.settings.join(' ');
      for (const d of days) d.input.checked = schedule.days.includes(d.input.value);
      time.input.value = schedule.time;
      enabled.input.checked = schedule.enabled;
      catchUp.input.checked = schedule.catch_up;
      name.input.focus();
    },
  };
}
