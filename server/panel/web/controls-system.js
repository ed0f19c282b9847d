// "System Settings": power, "OSD Info" (the unit shows who it is on its displays) and
// "Refresh" (every value read again).
import {el} from './dom.js';
import {act, actConfirmed, group} from './group.js';
import {section} from './section.js';

// Power reads as a state ("On", "Off", "2 of 4 on") and offers actions apart from it;
// switching off asks first. A unit offers the action its state calls for (both while
// the state is unknown); a wall, whose members may differ, always both.
function power(target) {
  const state = el('p', {class: 'power-state'}, 'Power: unknown');
  const g = group('Power', state);
  const switchOn = el(
    'button',
    {
      type: 'button',
      on: {click: () => act(target, g.output, 'Switch on', () => target.settings(['power=on']))},
    },
    'Switch on',
  );
  const switchOff = el(
    'button',
    {
      type: 'button',
      on: {
        click: () =>
          actConfirmed(
            target,
            g.output,
            'Switch off',
            {title: `Switch off ${target.label}?`, action: 'Switch off'},
            () => target.settings(['power=off']),
          ),
      },
    },
    'Switch off',
  );
  g.root.insertBefore(el('div', {class: 'row'}, switchOn, switchOff), g.output);
  return {
    root: g.root,
    // `values.power` of a unit; a wall's page gives {on, of} counted over its members.
    update: (values, {members, offline}) => {
      let text;
      if (members) {
        text = `${members.on} of ${members.of} on`;
      } else {
        text = values.power === 'on' ? 'On' : values.power === 'off' ? 'Off' : 'unknown';
        switchOn.hidden = values.power === 'on';
        switchOff.hidden = values.power === 'off';
      }
      state.textContent = `Power: ${text}${offline ? ' (last read)' : ''}`;
      state.dataset.state = members ? '' : values.power || '';
    },
  };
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
    power(target),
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
    update: (values, context) => parts.forEach((p) => p.update(values, context)),
  };
}
