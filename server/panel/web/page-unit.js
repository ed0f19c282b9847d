// One unit: what it is, and every control of the console's pages for it.
import {api, part} from './api.js';
import {announce} from './announce.js';
import {el, localTime} from './dom.js';
import {controls} from './controls.js';
import {listen, liveUnits} from './live.js';
import {unitTarget} from './target.js';

function facts(unit) {
  const values = unit.values || {};
  const rows = [
    ['Address', unit.address],
    ['Online', unit.online ? 'yes' : 'no'],
    ['Firmware', values.firmware ?? ''],
    ['Walls', (unit.walls || []).join(', ')],
    ['Last seen', localTime(unit.last_seen)],
    ['Error', unit.error || ''],
  ];
  return rows.flatMap(([term, text]) => [el('dt', {}, term), el('dd', {}, String(text))]);
}

export function unitPage(root, mac) {
  const list = el('dl', {class: 'facts'});
  const view = controls(unitTarget(mac));
  const state = el('p', {class: 'unit-state'});

  function show(unit) {
    list.replaceChildren(...facts(unit));
    state.textContent = unit.online ? '' : 'The unit is offline: settings will fail until it is back.';
    view.update(unit.values);
  }

  root.append(
    el('h1', {}, `Unit ${mac}`),
    el('p', {}, el('a', {href: '#/units'}, 'Back to the units')),
    list,
    state,
    view.root,
  );
  let told = false; // the stream told the unit: a GET's answer would be older
  const known = [...liveUnits().values()].find((u) => u.mac.toLowerCase() === mac.toLowerCase());
  if (known) {
    show(known);
  } else {
    api('GET', `/api/v1/units/${part(mac)}`).then(
      (unit) => told || show(unit),
      (error) => {
        state.textContent = error.message;
        announce(error.message);
      },
    );
  }
  return listen((message) => {
    const unit =
      message.type === 'unit'
        ? message.unit
        : message.type === 'snapshot'
          ? message.units.find((u) => u.mac === mac)
          : null;
    if (unit && unit.mac.toLowerCase() === mac.toLowerCase()) {
      told = true;
      show(unit);
    }
  });
}
