// One unit: what it is (its name can be changed here), whether it is online, and every
// control of the console's pages for it. An offline unit shows when it was last read and
// its values as last read, and its controls are disabled until it is back.
import {api, part} from './api.js';
import {announce, resultOutput, showBusy, showResult} from './announce.js';
import {el} from './dom.js';
import {timeText} from './clock.js';
import {controls} from './controls.js';
import {field, setMessage, textInput} from './form.js';
import {listen, liveUnits} from './live.js';
import {unitTarget} from './target.js';
import {unitLabel} from './units-view.js';

function facts(unit) {
  const values = unit.values || {};
  const rows = [
    ['MAC', unit.mac],
    ['Address', unit.address],
    ['State', unit.online ? 'online' : 'offline'],
    ['Last read', timeText(unit.read_at) || 'never'],
    ['Firmware', values.firmware ?? ''],
    ['Walls', (unit.walls || []).join(', ')],
    ['Last seen', timeText(unit.last_seen)],
    ['Error', unit.error || ''],
  ];
  return rows.flatMap(([term, text]) => [el('dt', {}, term), el('dd', {}, String(text))]);
}

// The unit's name: 1 to 64 printable characters; empty gives the discovery description back.
function nameForm(mac) {
  const name = field('Name', textInput(), 'Empty: the name the unit gives itself');
  const output = resultOutput();
  const form = el(
    'form',
    {
      class: 'row name-form',
      novalidate: true,
      on: {
        submit: async (event) => {
          event.preventDefault();
          const text = name.input.value.trim();
          const bad = [...text].length > 64 || /\p{C}/u.test(text);
          setMessage(name.input, bad ? "a unit's name has 1 to 64 printable characters" : '');
          if (bad) return;
          showBusy(output);
          try {
            await api('PUT', `/api/v1/units/${part(mac)}`, {name: text || null});
            showResult(output, 'Name', '');
          } catch (error) {
            showResult(output, 'Name', error.message);
          }
        },
      },
    },
    name.wrap,
    el('button', {type: 'submit'}, 'Save name'),
    output,
  );
  return {root: form, show: (unit) => name.input !== document.activeElement && (name.input.value = unit.name || '')};
}

export function unitPage(root, mac) {
  const list = el('dl', {class: 'facts'});
  const target = unitTarget(mac);
  const view = controls(target);
  const naming = nameForm(mac);
  const state = el('p', {class: 'unit-state', role: 'status'});
  const heading = el('h1', {}, `Unit ${mac}`);
  // Disabled as a whole while the unit is offline.
  const writes = el(
    'fieldset',
    {class: 'unit-controls'},
    el('legend', {class: 'visually-hidden'}, 'Controls'),
    view.root,
  );

  function show(unit) {
    heading.textContent = unit.name ? unitLabel(unit) : `Unit ${unit.mac}`;
    target.label = `unit ${unitLabel(unit)}`;
    list.replaceChildren(...facts(unit));
    naming.show(unit);
    state.textContent = unit.online
      ? ''
      : `Offline: the values below are those last read${unit.read_at ? ` at ${timeText(unit.read_at)}` : ''}; ` +
        'the controls come back with the unit.';
    writes.disabled = !unit.online;
    view.update(unit.values, {lastSent: unit.last_sent, offline: !unit.online});
  }

  root.append(heading, el('p', {}, el('a', {href: '#/units'}, 'Back to the units')), list, naming.root, state, writes);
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
