// Every control of the console's pages, sending to one target (a unit or a wall).
import {el} from './dom.js';
import {imageControls} from './controls-image.js';
import {ioControls} from './controls-io.js';
import {systemControls} from './controls-system.js';
import {wallControls} from './controls-wall.js';

export function controls(target) {
  const parts = [systemControls(target), wallControls(target), ioControls(target), imageControls(target)];
  return {
    root: el(
      'div',
      {class: 'controls'},
      parts.map((p) => p.root),
    ),
    // `context`: {members: {on, of}} for a wall; {lastSent: {preset, at}, offline} for a unit.
    update: (values, context = {}) => parts.forEach((p) => p.update(values || {}, context)),
  };
}
