// The form of a schedule: name, a unit or a wall, what it does (settings picked from
// lists of the known settings and values, with a typed field for the rest, or one of the
// wall's scenes), days as toggles, a 24-hour time in the server's zone, enabled, catch up.
import {resultOutput, showBusy, showResult} from './announce.js';
import {timeZone} from './clock.js';
import {el, uid} from './dom.js';
import {checkbox, field, nameError, radios, select, setMessage, textInput} from './form.js';
import {knownSettings, settingsError, splitSettings} from './settings.js';
import {sceneNames} from './wall-scenes.js';

export const DAYS = [
  ['mon', 'Mon'],
  ['tue', 'Tue'],
  ['wed', 'Wed'],
  ['thu', 'Thu'],
  ['fri', 'Fri'],
  ['sat', 'Sat'],
  ['sun', 'Sun'],
];

const KNOWN = knownSettings();

// The settings picked from the two lists, each shown with its "Remove" button.
function pickedSettings() {
  const key = field('Setting', select(KNOWN.map(([name]) => [name, name])));
  const value = field('Value', select([]));
  const chosen = el('ul', {class: 'item-list', 'aria-label': 'Settings picked'});
  let list = [];
  const fillValues = () => {
    const values = KNOWN.find(([name]) => name === key.input.value)[1];
    value.input.replaceChildren(...values.map((v) => el('option', {value: v}, v)));
    value.input.disabled = values.length === 0;
  };
  const draw = () =>
    chosen.replaceChildren(
      ...list.map((setting) =>
        el(
          'li',
          {},
          el('span', {class: 'scene-name'}, setting),
          el(
            'button',
            {
              type: 'button',
              'aria-label': `Remove ${setting}`,
              on: {click: () => set(list.filter((s) => s !== setting))},
            },
            'Remove',
          ),
        ),
      ),
    );
  const set = (settings) => {
    list = settings;
    draw();
  };
  const add = el(
    'button',
    {
      type: 'button',
      on: {
        click: () => {
          const name = key.input.value;
          const setting = value.input.disabled ? name : `${name}=${value.input.value}`;
          set([...list.filter((s) => s.split('=')[0] !== name), setting]);
        },
      },
    },
    'Add setting',
  );
  key.input.addEventListener('change', fillValues);
  fillValues();
  return {root: el('div', {}, el('div', {class: 'row'}, key.wrap, value.wrap, add), chosen), get: () => list, set};
}

// save(name, body, isNew) sends it and answers '' or the error; the form checks every
// field first, as the server does. A name that is not the one being changed is new.
export function scheduleForm(units, walls, save) {
  const name = field('Name', textInput());
  const unit = field('Unit', select([['', 'no unit'], ...units]));
  const wall = field('Wall', select([['', 'no wall'], ...walls.map((w) => [w, w])]));
  const kind = radios(uid('schedule-does'), [
    ['settings', 'Settings'],
    ['scene', 'A scene of the wall'],
  ]);
  const scene = field('Scene', select([]));
  const picked = pickedSettings();
  const typed = field(
    'More settings',
    textInput({placeholder: 'brightness.A=50'}),
    'Typed, apart by blanks: key=value',
  );
  const settingsPart = el('div', {class: 'settings-part'}, picked.root, typed.wrap);
  const dayButtons = DAYS.map(([value, caption]) =>
    el(
      'button',
      {type: 'button', 'aria-pressed': 'false', data: {day: value}, on: {click: (e) => toggle(e.currentTarget)}},
      caption,
    ),
  );
  const toggle = (button) =>
    button.setAttribute('aria-pressed', String(button.getAttribute('aria-pressed') !== 'true'));
  const dayMessage = el('span', {class: 'message'});
  const time = field(
    'Time',
    textInput({inputmode: 'numeric', placeholder: 'HH:MM', maxlength: '5'}),
    `24-hour, HH:MM, in the server's time zone (${timeZone()})`,
  );
  const enabled = checkbox('Enabled', {checked: true});
  const catchUp = checkbox('Catch up');
  const output = resultOutput();
  let editing = ''; // the name of the schedule being changed

  const doesScene = () => kind.inputs[1].checked;
  function showKind() {
    if (!wall.input.value && doesScene()) kind.inputs[0].checked = true;
    kind.inputs[1].disabled = !wall.input.value;
    scene.wrap.hidden = !doesScene();
    settingsPart.hidden = doesScene();
  }
  async function loadScenes(chosen = '') {
    scene.input.replaceChildren();
    if (!wall.input.value) return;
    const names = await sceneNames(wall.input.value).catch(() => []);
    scene.input.replaceChildren(...names.map((n) => el('option', {value: n}, n)));
    if (chosen) scene.input.value = chosen;
  }
  unit.input.addEventListener('change', () => {
    if (unit.input.value) wall.input.value = '';
    showKind();
  });
  wall.input.addEventListener('change', () => {
    if (wall.input.value) unit.input.value = '';
    showKind();
    loadScenes();
  });
  for (const input of kind.inputs) input.addEventListener('change', showKind);
  kind.inputs[0].checked = true;

  const settings = () => [...picked.get(), ...splitSettings(typed.input.value)];
  const days = () => dayButtons.filter((b) => b.getAttribute('aria-pressed') === 'true').map((b) => b.dataset.day);

  function check() {
    const faults = [
      [name.input, nameError(name.input.value.trim(), 'schedule')],
      [unit.input, unit.input.value || wall.input.value ? '' : 'Choose a unit or a wall'],
      [typed.input, doesScene() ? '' : settingsError(settings())],
      [scene.input, !doesScene() || scene.input.value ? '' : 'The wall has no scene yet'],
      [
        time.input,
        /^([01][0-9]|2[0-3]):[0-5][0-9]$/.test(time.input.value.trim()) ? '' : 'Type a time HH:MM, 00:00 to 23:59',
      ],
    ];
    for (const [input, message] of faults) setMessage(input, message);
    dayMessage.textContent = days().length ? '' : 'Choose at least one day';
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
            ...(doesScene() ? {scene: scene.input.value} : {settings: settings()}),
            days: days(),
            time: time.input.value.trim(),
            enabled: enabled.input.checked,
            catch_up: catchUp.input.checked,
          };
          const named = name.input.value.trim();
          showBusy(output);
          const error = await save(named, body, named !== editing);
          if (error.startsWith('a schedule named')) setMessage(name.input, error);
          else if (!error) editing = named;
          showResult(output, 'Save', error);
        },
      },
    },
    el('div', {class: 'form-grid'}, name.wrap, unit.wrap, wall.wrap, time.wrap),
    el('fieldset', {class: 'group'}, el('legend', {}, 'What it does'), kind.wrap, scene.wrap, settingsPart),
    el('fieldset', {class: 'days'}, el('legend', {}, 'Days'), el('div', {class: 'row'}, dayButtons), dayMessage),
    el('div', {class: 'row'}, enabled.wrap, catchUp.wrap),
    el('div', {class: 'row'}, el('button', {type: 'submit'}, 'Save'), output),
  );
  showKind();

  return {
    root: form,
    // Fills the form with a schedule to change it.
    edit(schedule) {
      editing = schedule.name;
      name.input.value = schedule.name;
      unit.input.value = schedule.target.unit || '';
      wall.input.value = schedule.target.wall || '';
      kind.inputs[schedule.scene ? 1 : 0].checked = true;
      showKind();
      loadScenes(schedule.scene || '');
      picked.set(schedule.scene ? [] : schedule.settings || []);
      typed.input.value = '';
      for (const b of dayButtons) b.setAttribute('aria-pressed', String(schedule.days.includes(b.dataset.day)));
      time.input.value = schedule.time;
      enabled.input.checked = schedule.enabled;
      catchUp.input.checked = schedule.catch_up;
      name.input.focus();
    },
  };
}
