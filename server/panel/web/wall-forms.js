// The forms that make and change walls: create, rename, members, delete (the layout's is
// wall-layout.js). Each awaits
// `changed(name)` after the server took it, with the wall to show next: the page is built
// again, and the result shows in the same form of the new page, which takes the focus.
import {api, part} from './api.js';
import {resultOutput, showBusy, showResult} from './announce.js';
import {ask} from './dialog.js';
import {el, uid} from './dom.js';
import {liveUnits} from './live.js';
import {unitLabel} from './units-view.js';
import {field, nameError, setMessage, textInput} from './form.js';
import {focusHeading} from './router.js';
import {currentWalls, wallMembers} from './walls.js';

// A checkbox per unit, ticked for the given members.
function unitChoice(units, members) {
  const inputs = units.map((unit) =>
    el('input', {type: 'checkbox', id: uid('unit'), value: unit.mac, checked: members.includes(unit.mac)}),
  );
  const root = el(
    'fieldset',
    {class: 'units-fieldset'},
    el('legend', {}, 'Units'),
    el(
      'div',
      {class: 'units-choice'},
      units.length === 0
        ? 'No units known yet'
        : units.map((unit, i) =>
            el(
              'span',
              {class: 'check'},
              inputs[i],
              el('label', {for: inputs[i].id}, `${unitLabel(liveUnits().get(unit.mac) || unit)}, ${unit.address}`),
            ),
          ),
    ),
  );
  return {root, chosen: () => inputs.filter((i) => i.checked).map((i) => i.value)};
}

// Where a form's result goes once its action is done: the form itself, or when the page
// was built again meanwhile, the same form there (the focus goes to its button, as it
// dropped with the old one), or, for a form whose wall is gone, the page's heading.
function resultPlace(node, title, wallGone) {
  if (node.isConnected) return node;
  const now = wallGone ? null : document.querySelector(`form[data-form="${title}"]`);
  if (document.activeElement === document.body) {
    if (now) now.querySelector('button[type="submit"]').focus();
    else focusHeading();
  }
  return now || node;
}

// A form whose submit runs `action`; its output shows "ok" or "failed: ...".
export function wallForm(title, content, button, action, wallGone = false) {
  const output = resultOutput();
  const node = el(
    'form',
    {
      class: 'group-form',
      novalidate: true,
      data: {form: title},
      on: {
        submit: async (event) => {
          event.preventDefault();
          showBusy(output);
          let error = '';
          try {
            await action();
          } catch (failure) {
            error = failure.message;
          }
          showResult(resultPlace(node, title, wallGone).querySelector('output.result'), title, error);
        },
      },
    },
    content,
    el('button', {type: 'submit'}, button),
    output,
  );
  return el('fieldset', {class: 'group'}, el('legend', {}, title), node);
}

// Refuses the name with its message next to the field.
function checkedName(input) {
  const text = input.value.trim();
  const error = nameError(text, 'wall');
  setMessage(input, error);
  if (error) throw new Error(error);
  return text;
}

// A name no wall has yet, as the server has its walls now: a PUT to a name in use would
// replace that wall (the PUT itself asks the same with If-None-Match, for a wall made
// between the two).
async function freeName(input) {
  const text = checkedName(input);
  const error = (await currentWalls()).some((w) => w.name === text) ? `a wall named ${text} exists` : '';
  setMessage(input, error);
  if (error) throw new Error(error);
  return text;
}

// Creates the wall `name`, never replacing one.
async function putNew(name, body) {
  try {
    return await api('PUT', `/api/v1/walls/${part(name)}`, body, {'If-None-Match': '*'});
  } catch (error) {
    throw error.status === 412 ? new Error(`a wall named ${name} exists`) : error;
  }
}

// The layout kept for the members left: a cell whose unit went is empty.
function layoutFor(wall, units) {
  if (!wall.layout) return {};
  return {layout: {...wall.layout, cells: wall.layout.cells.map((mac) => (units.includes(mac) ? mac : null))}};
}

export function createForm(units, changed) {
  const name = field('Name', textInput());
  const members = unitChoice(units, []);
  return wallForm('Create a wall', [name.wrap, members.root], 'Create', async () => {
    const wall = await putNew(await freeName(name.input), {units: members.chosen()});
    await changed(wall.name);
  });
}

// Renaming is a new wall with the same members, then the old one removed.
export function renameForm(wall, changed) {
  const name = field('New name', textInput({value: wall.name}));
  return wallForm('Rename', name.wrap, 'Rename', async () => {
    if (checkedName(name.input) === wall.name) return;
    const next = await freeName(name.input);
    const units = await wallMembers(wall.name);
    await putNew(next, {units, ...layoutFor(wall, units)});
    await api('DELETE', `/api/v1/walls/${part(wall.name)}`);
    await changed(next);
  });
}

export function membersForm(wall, units, changed) {
  const members = unitChoice(units, wall.units);
  return wallForm('Members', members.root, 'Save members', async () => {
    const units = members.chosen();
    await api('PUT', `/api/v1/walls/${part(wall.name)}`, {units, ...layoutFor(wall, units)});
    await changed(wall.name);
  });
}

export function deleteForm(wall, changed) {
  return wallForm(
    'Delete',
    el('p', {}, 'The wall goes; its units stay.'),
    'Delete wall',
    async () => {
      const sure = await ask({
        title: `Delete the wall ${wall.name}?`,
        text: 'The wall, its layout and its scenes go; its units stay.',
        action: 'Delete',
      });
      if (!sure) throw new Error('not confirmed');
      await api('DELETE', `/api/v1/walls/${part(wall.name)}`);
      await changed('');
    },
    true,
  );
}
