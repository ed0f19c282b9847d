// A wall's backup to a file, and its restore from one, with a member chosen for each unit
// of the file that is no longer in the wall.
import {api, part} from './api.js';
import {act, group} from './group.js';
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
        click: () => {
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
