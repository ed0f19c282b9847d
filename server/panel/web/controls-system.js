// "System Settings": power, "OSD Info" (the unit shows who it is on its displays) and
// "Refresh" (every value read again).
import {el} from './dom.js';
import {act, group} from './group.js';
import {section} from './section.js';
import {showResult} from './announce.js';

// As on the console, one button shows what the unit last reported and switches it the
// other way: "Power ON" switches off, "Power OFF" on; "Power" until the state is known.
function unitPower(target) {
  const g = group(null);
  let state = '';
  const button = el(
    'button',
    {
      type: 'button',
      class: 'power',
      on: {
        click: () => {
          if (state === 'on' || state === 'off') {
            const next = state === 'on' ? 'off' : 'on';
            act(target, g.output, button.textContent, () => target.settings([`power=${next}`]));
          } else {
            showResult(g.output, 'Power', 'Click Refresh to Get Power Status !');
          }
        },
      },
    },
    'Power',
  );
  g.root.insertBefore(button, g.output);
  return {
    root: g.root,
    update: (values) => {
      state = values.power === 'on' || values.power === 'off' ? values.power : '';
      button.textContent = state ? `Power ${state.toUpperCase()}` : 'Power';
      button.dataset.state = state;
    },
  };
}

// A wall's members may differ, so both ways are offered.
function wallPower(target) {
  const g = group('Power');
  for (const state of ['on', 'off']) {
    g.root.insertBefore(
      el(
        'button',
        {
          type: 'button',
          on: {
            click: () =>
              act(target, g.output, `Power ${state.toUpperCase()}`, () => target.settings([`power=${state}`])),
          },
        },
        state.toUpperCase(),
      ),
      g.output,
    );
  }
  return {root: g.root, update: () => {}};
}

function simple(target, caption, action) {
  const g = group(
    null,
    el('button', {type: 'button', on: {click: () => act(target, g.output, caption, action)}}, caption),
  );
  return {root: g.root, update: () => {}};
}

export function systemControls(target) {
  const parts = [
    target.wall ? wallPower(target) : unitPower(target),
    simple(target, 'OSD Info', () => target.line('SOSDI')),
    simple(target, 'Refresh', () => target.refresh()),
  ];
  return {
    root: section(
      'System Settings',
      el(
        'div',
        {class: 'row'},
        parts.map((p) => p.root),
      ),
    ),
    update: (values) => parts.forEach((p) => p.update(values)),
  };
}
