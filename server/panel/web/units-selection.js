// What the units ticked in the list take at once: power, a preset, a place in a wall.
// Each reaches every unit ticked; the result says how many confirmed and lists the others.
import {api, part} from './api.js';
import {showResult} from './announce.js';
import {el} from './dom.js';
import {field, select} from './form.js';
import {act, actConfirmed, group} from './group.js';
import {memberResults} from './member-results.js';
import {PRESETS} from './settings.js';
import {selectionTarget} from './target.js';

// `chosen()` answers the MACs ticked, in the list's order.
export function selectionPanel(chosen) {
  const results = memberResults();
  const target = selectionTarget(
    async () => chosen(),
    (what, r, output) => results.show(what, r, output),
  );
  const count = el('p', {class: 'summary selection-count'});
  const g = group('Selected units', count);
  const button = (caption, onClick) => el('button', {type: 'button', on: {click: onClick}}, caption);
  const preset = field('Preset', select(PRESETS.map((p, i) => [String(i), p])));
  const wall = field('Wall to add to', select([]));
  let walls = [];

  const actions = [
    button('Switch on', () => act(target, g.output, 'Switch on', () => target.settings(['power=on']))),
    button('Switch off', () =>
      actConfirmed(
        target,
        g.output,
        'Switch off',
        {title: 'Switch off the units selected?', action: 'Switch off'},
        () => target.settings(['power=off']),
      ),
    ),
    button('Send preset', () =>
      act(target, g.output, `Preset ${PRESETS[preset.input.value]}`, () =>
        target.settings([`preset=${preset.input.value}`]),
      ),
    ),
    button('Add to wall', async () => {
      const name = wall.input.value;
      const now = (await api('GET', '/api/v1/walls').catch(() => [])).find((w) => w.name === name);
      if (!now) {
        showResult(g.output, 'Add to wall', `the wall ${name} no longer exists`);
        return;
      }
      const units = [...now.units, ...chosen().filter((mac) => !now.units.includes(mac))];
      const body = now.layout ? {units, layout: now.layout} : {units};
      try {
        await api('PUT', `/api/v1/walls/${part(name)}`, body);
        showResult(g.output, `Add to wall ${name}`, '');
      } catch (error) {
        showResult(g.output, `Add to wall ${name}`, error.message);
      }
    }),
  ];
  const [, , sendPreset, addToWall] = actions;
  g.root.insertBefore(
    el('div', {class: 'selection'}, actions[0], actions[1], preset.wrap, sendPreset, wall.wrap, addToWall),
    g.output,
  );
  const controls = [...actions, preset.input, wall.input];

  return {
    root: g.root,
    // The count and the controls as the ticks now are.
    update() {
      const n = chosen().length;
      count.textContent = n === 1 ? '1 unit selected' : `${n} units selected`;
      for (const control of controls) control.disabled = n === 0 || (control === addToWall && walls.length === 0);
    },
    walls(list) {
      walls = list;
      const kept = wall.input.value;
      wall.input.replaceChildren(...list.map((w) => el('option', {value: w.name}, w.name)));
      if (list.some((w) => w.name === kept)) wall.input.value = kept;
      this.update();
    },
  };
}
