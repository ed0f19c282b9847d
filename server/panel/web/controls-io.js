// "I/O Setup": output resolution, the OSD settings, mute and the OSD reset.
import {el, uid} from './dom.js';
import {field, numberInput, onCommit, radios, readNumber, select} from './form.js';
import {act, actConfirmed, group} from './group.js';
import {ask} from './dialog.js';
import {section, show} from './section.js';
import {RESOLUTIONS} from './settings.js';

const BLANK = ['', ''];

// A list whose pick is sent when made (Enter, the mouse, or leaving it changed); stepping
// through it with the arrow keys sends nothing yet. `confirmPick(value)`, when given,
// answers the question to ask first ({title, action}): the list shows the last value sent
// while the dialog is open, the pick once confirmed.
function listSetting(target, caption, key, options, confirmPick = null) {
  const input = select([BLANK, ...options]);
  const f = field(caption, input);
  const g = group(null, f.wrap);
  const send = () => act(target, g.output, caption, () => target.settings([`${key}=${input.value}`]));
  onCommit(input, () => {
    if (input.value === '') return true;
    if (!confirmPick) {
      send();
      return true;
    }
    const pick = input.value;
    target
      .macs()
      .then((macs) => ask({...confirmPick(pick), units: macs.length}))
      .then((yes) => {
        if (!yes) return;
        input.value = pick;
        send();
      });
    return false;
  });
  return {root: g.root, update: (values) => show(input, values[key])};
}

// A number typed and sent at Enter, or when the field is left changed.
function typedSetting(target, caption, key, min, max) {
  const f = field(caption, numberInput(min, max));
  const g = group(null, f.wrap);
  onCommit(f.input, () => {
    const n = readNumber(f.input);
    if (n !== null) act(target, g.output, caption, () => target.settings([`${key}=${n}`]));
  });
  return {root: g.root, update: (values) => show(f.input, values[key])};
}

function mute(target) {
  const choice = radios(uid('mute'), [
    ['on', 'ON'],
    ['off', 'OFF'],
  ]);
  const g = group('Mute', choice.wrap);
  for (const input of choice.inputs) {
    input.addEventListener('change', () =>
      act(target, g.output, `Mute ${input.value.toUpperCase()}`, () => target.settings([`mute=${input.value}`])),
    );
  }
  return {root: g.root, update: (values) => choice.inputs.forEach((input) => show(input, values.mute))};
}

function osdReset(target) {
  const g = group(
    null,
    el(
      'button',
      {
        type: 'button',
        on: {
          click: () =>
            actConfirmed(
              target,
              g.output,
              'Reset',
              {title: `Reset the OSD settings of ${target.label}?`, action: 'Reset'},
              () => target.line('SOSDR'),
            ),
        },
      },
      'Reset',
    ),
  );
  return {root: g.root, update: () => {}};
}

export function ioControls(target) {
  const resolution = RESOLUTIONS.map((name, index) => [String(index), name]);
  const timeouts = Array.from({length: 46}, (_, i) => [String(i + 5), String(i + 5)]);
  const parts = [
    listSetting(target, 'Output Resolution', 'resolution', resolution, (pick) => ({
      title: `Change the resolution of ${target.label} to ${RESOLUTIONS[pick]}?`,
      action: 'Change',
    })),
    listSetting(target, 'OSD Auto Display', 'osd-display', [
      ['off', 'OFF'],
      ['on', 'ON'],
    ]),
    typedSetting(target, 'OSD H Offset', 'osd-h', 0, 20),
    typedSetting(target, 'OSD V Offset', 'osd-v', 0, 20),
    listSetting(target, 'OSD Display Timeout', 'osd-timeout', timeouts),
    typedSetting(target, 'OSD Gain Correction', 'osd-gain', 0, 10),
    mute(target),
    osdReset(target),
  ];
  return {
    root: section(
      'I/O Setup',
      el(
        'div',
        {class: 'io-grid'},
        parts.map((p) => p.root),
      ),
    ),
    update: (values) => parts.forEach((p) => p.update(values)),
  };
}
