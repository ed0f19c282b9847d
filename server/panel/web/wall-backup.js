// A wall's backup to a file, and its restore from one, with a member chosen for each unit
// of the file that is no longer in the wall; before anything is sent, a dialog shows for
// each member what the restore would change.
import {api, part} from './api.js';
import {act, group} from './group.js';
import {ask} from './dialog.js';
import {liveUnits} from './live.js';
import {unitLabel} from './units-view.js';
import {download, readBackup, unitsToReplace} from './backup.js';
import {el} from './dom.js';
import {checkbox, field, select, setMessage} from './form.js';
import {resultsOf} from './target.js';

export function backupGroup(wall, target) {
  const g = group(
    'Backup',
    el(
      'button',
      {
        type: 'button',
        data: {read: ''},
        on: {
          click: () =>
            act(target, g.output, 'Backup', async () => {
              const document_ = await api('GET', `/api/v1/walls/${part(wall.name)}/backup`);
              download(document_, wall.name);
              return {error: '', results: document_.units.map((u) => ({mac: u.mac, ok: true}))};
            }),
        },
      },
      'Download backup',
    ),
  );
  return g.root;
}

const NOT_RESTORED = new Set(['firmware', 'id']);
const NETWORK = new Set(['ip-mode', 'ip', 'mask', 'gateway']);

// For each member the restore reaches, its changes as "brightness.A: 50 → 37".
function changesOf(loaded, replace, network) {
  return loaded.units.map((unit) => {
    const mac = replace[unit.mac.toUpperCase()] || unit.mac.toUpperCase();
    const now = (liveUnits().get(mac) || {}).values || {};
    const changes = Object.entries(unit.values || {})
      .filter(([key]) => !NOT_RESTORED.has(key) && (network || !NETWORK.has(key)))
      .filter(([key, value]) => String(now[key] ?? '') !== String(value))
      .map(([key, value]) => `${key}: ${now[key] ?? 'unknown'} → ${value}`);
    return {mac, changes};
  });
}

function preview(members) {
  return el(
    'div',
    {class: 'restore-preview'},
    members.map(({mac, changes}) =>
      el(
        'section',
        {data: {mac}},
        el('h3', {}, unitLabel(liveUnits().get(mac) || {mac})),
        changes.length
          ? el(
              'ul',
              {class: 'changes'},
              changes.map((c) => el('li', {}, c)),
            )
          : el('p', {}, 'Nothing changes'),
      ),
    ),
  );
}

export function restoreGroup(wall, target) {
  const file = field('Backup file', el('input', {type: 'file', accept: 'application/json,.json'}));
  const network = checkbox('Network settings too');
  const mapping = el('div', {class: 'mapping'});
  let loaded = null;
  let replaceInputs = [];

  file.input.addEventListener('change', async () => {
    loaded = null;
    replaceInputs = [];
    mapping.replaceChildren();
    const chosen = file.input.files[0];
    if (!chosen) return;
    try {
      loaded = await readBackup(chosen);
      setMessage(file.input, '');
    } catch (error) {
      setMessage(file.input, error.message);
      return;
    }
    const inFile = new Set(loaded.units.map((u) => u.mac.toUpperCase()));
    const free = wall.units.filter((m) => !inFile.has(m.toUpperCase()));
    replaceInputs = unitsToReplace(loaded, wall.units).map((mac) => {
      const choice = field(`Replace ${mac} with`, select([['', 'choose a member'], ...free.map((m) => [m, m])]));
      if (free.length === 1) choice.input.value = free[0];
      mapping.append(choice.wrap);
      return {mac, input: choice.input};
    });
  });

  const button = el(
    'button',
    {
      type: 'button',
      on: {
        click: async () => {
          if (!loaded) {
            setMessage(file.input, 'Choose a backup file first');
            return;
          }
          const replace = {};
          for (const {mac, input} of replaceInputs) {
            setMessage(input, input.value ? '' : 'Choose the member that takes its place');
            if (!input.value) return;
            replace[mac] = input.value;
          }
          const members = changesOf(loaded, replace, network.input.checked);
          const sure = await ask({
            title: `Restore ${wall.name} from the file?`,
            units: members.length,
            action: 'Restore',
            details: preview(members),
          });
          if (!sure) return;
          act(target, g.output, 'Restore', () =>
            resultsOf(
              api('POST', `/api/v1/walls/${part(wall.name)}/restore`, {
                format: 1,
                wall: loaded.wall,
                units: loaded.units,
                network: network.input.checked,
                replace,
              }),
            ),
          );
        },
      },
    },
    'Restore',
  );
  const g = group('Restore', file.wrap, mapping, network.wrap, button);
  return g.root;
}
