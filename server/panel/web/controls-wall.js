// "TV Wall (1)" to "TV Wall (3)": presets, wall size and reset, bezel, favourites.
import {el, uid} from './dom.js';
import {field, numberInput, radios, readNumber} from './form.js';
import {act, group} from './group.js';
import {section, show} from './section.js';
import {PRESETS} from './settings.js';

function button(caption, onClick) {
  return el('button', {type: 'button', on: {click: onClick}}, caption);
}

function presets(target) {
  const g = group('TV Wall Setup');
  const grid = el(
    'div',
    {class: 'preset-grid'},
    PRESETS.map((caption, index) =>
      button(caption, () => act(target, g.output, `Preset ${caption}`, () => target.settings([`preset=${index}`]))),
    ),
  );
  g.root.insertBefore(grid, g.output);
  return section('TV Wall (1)', g.root);
}

function wallSize(target) {
  const row = field('Row', numberInput(1, 15));
  const column = field('Column', numberInput(1, 15));
  const send = button('Send', () => {
    const r = readNumber(row.input);
    const c = readNumber(column.input);
    if (r === null || c === null) return;
    act(target, g.output, 'Manual setup', () => target.settings([`size=${r}x${c}`]));
  });
  const g = group('Manual setup', el('div', {class: 'row'}, row.wrap, column.wrap, send));
  return g.root;
}

function wallReset(target) {
  const g = group(
    null,
    button('TV Wall Reset', () => act(target, g.output, 'TV Wall Reset', () => target.settings(['wall-reset']))),
  );
  return g.root;
}

function bezelSwitch(target) {
  const choice = radios(uid('bezel'), [
    ['on', 'ON'],
    ['off', 'OFF'],
  ]);
  const g = group('Bezel Correction', choice.wrap);
  for (const input of choice.inputs) {
    input.addEventListener('change', () =>
      act(target, g.output, `Bezel Correction ${input.value.toUpperCase()}`, () =>
        target.settings([`bezel=${input.value}`]),
      ),
    );
  }
  return {root: g.root, update: (values) => choice.inputs.forEach((input) => show(input, values.bezel))};
}

function bezelValues(target) {
  const h = field('Horizon', numberInput(0, 255));
  const v = field('Vertical', numberInput(0, 255));
  const send = button('Send', () => {
    const hn = readNumber(h.input);
    const vn = readNumber(v.input);
    if (hn === null || vn === null) return;
    act(target, g.output, 'Bezel Correction values', () => target.settings([`bezel-h=${hn}`, `bezel-v=${vn}`]));
  });
  const g = group('Bezel Correction', el('div', {class: 'row'}, h.wrap, v.wrap, send));
  return {
    root: g.root,
    update: (values) => {
      show(h.input, values['bezel-h']);
      show(v.input, values['bezel-v']);
    },
  };
}

// Five buttons "FAV 1".."FAV 5" that send `command` with the slot.
function favourites(target, legend, command, after) {
  const g = group(legend);
  const buttons = [1, 2, 3, 4, 5].map((slot) =>
    button(`FAV ${slot}`, async () => {
      const done = await act(target, g.output, `${legend} FAV ${slot}`, () => target.line(`${command} ${slot}`));
      if (done && after) after();
    }),
  );
  g.root.insertBefore(el('div', {class: 'row'}, buttons), g.output);
  return g.root;
}

export function wallControls(target) {
  const bezelOnOff = bezelSwitch(target);
  const bezel = bezelValues(target);
  const root = el(
    'div',
    {class: 'control-pages'},
    presets(target),
    section('TV Wall (2)', wallSize(target), bezel.root, bezelOnOff.root, wallReset(target)),
    section(
      'TV Wall (3)',
      favourites(target, 'Save TV Wall Settings', 'SFAVE'),
      favourites(target, 'Recall TV Wall Settings', 'RFAVE', () => target.refresh()),
    ),
  );
  return {
    root,
    update(values) {
      bezelOnOff.update(values);
      bezel.update(values);
    },
  };
}
