// "TV Wall (1)" to "TV Wall (3)": presets, wall size and reset, bezel, favourites.
import {el, uid} from './dom.js';
import {field, numberInput, radios, readNumber} from './form.js';
import {timeText} from './clock.js';
import {act, actConfirmed, group} from './group.js';
import {section, show} from './section.js';
import {PRESETS} from './settings.js';

function button(caption, onClick) {
  return el('button', {type: 'button', on: {click: onClick}}, caption);
}

// The presets; the unit does not tell which one it shows, so the one last sent to it
// through this server is marked as last sent, with when.
function presets(target) {
  const lastSent = el('p', {class: 'last-sent'});
  const g = group('TV Wall Setup', lastSent);
  const buttons = PRESETS.map((caption, index) =>
    button(caption, () => act(target, g.output, `Preset ${caption}`, () => target.settings([`preset=${index}`]))),
  );
  g.root.insertBefore(el('div', {class: 'preset-grid'}, buttons), g.output);
  return {
    root: section('TV Wall (1)', g.root),
    update(sent) {
      const preset = sent && sent.preset != null ? String(sent.preset) : '';
      const shown = /^[0-9]+$/.test(preset) && PRESETS[Number(preset)] ? PRESETS[Number(preset)] : preset;
      const parts = [
        shown && `preset ${shown} at ${timeText(sent.at)}`,
        sent && sent.wall_size && `wall size ${sent.wall_size} at ${timeText(sent.wall_size_at)}`,
      ].filter(Boolean);
      lastSent.textContent = parts.length ? `Last sent through this server: ${parts.join('; ')}` : '';
      for (const b of buttons) b.classList.toggle('sent', b.textContent === shown);
    },
  };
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
    button('TV Wall Reset', () =>
      actConfirmed(
        target,
        g.output,
        'TV Wall Reset',
        {title: `Reset the wall settings of ${target.label}?`, action: 'Reset'},
        () => target.settings(['wall-reset']),
      ),
    ),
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

// Five buttons "FAV 1".."FAV 5" that send `command` with the slot; `overwrites` asks
// first (a save replaces what the slot held).
function favourites(target, legend, command, {after, overwrites}) {
  const g = group(legend);
  const buttons = [1, 2, 3, 4, 5].map((slot) =>
    button(`FAV ${slot}`, async () => {
      const what = `${legend} FAV ${slot}`;
      const run = () => target.line(`${command} ${slot}`);
      const done = overwrites
        ? await actConfirmed(
            target,
            g.output,
            what,
            {title: `Overwrite favourite ${slot} of ${target.label}?`, action: 'Overwrite'},
            run,
          )
        : await act(target, g.output, what, run);
      if (done && after) after();
    }),
  );
  g.root.insertBefore(el('div', {class: 'row'}, buttons), g.output);
  return g.root;
}

export function wallControls(target) {
  const bezelOnOff = bezelSwitch(target);
  const bezel = bezelValues(target);
  const presetGroup = presets(target);
  const root = el(
    'div',
    {class: 'control-pages'},
    presetGroup.root,
    section('TV Wall (2)', wallSize(target), bezel.root, bezelOnOff.root, wallReset(target)),
    section(
      'TV Wall (3)',
      favourites(target, 'Save TV Wall Settings', 'SFAVE', {overwrites: true}),
      favourites(target, 'Recall TV Wall Settings', 'RFAVE', {after: () => target.refresh()}),
    ),
  );
  return {
    root,
    update(values, {lastSent}) {
      presetGroup.update(lastSent);
      bezelOnOff.update(values);
      bezel.update(values);
    },
  };
}
