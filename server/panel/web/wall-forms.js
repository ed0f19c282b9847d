// The forms that make and change walls: create, rename, members, delete. Each calls
// `changed(name)` after the server took it, with the wall to show next.
import {api, part} from './api.js';
import {resultOutput, showBusy, showResult} from './announce.js';
import {el, uid} from './dom.js';
import {field, nameError, setMessage, textInput} from './form.js';

// A checkbox per unit, ticked for the given members.
function unitChoice(units, members) {
  const inputs = units.map((unit) => el('input', {type: 'checkbox', id: uid('unit'), value: unit.mac,
    checked: members.includes(unit.mac)}));
  const root = el('fieldset', {class: 'units-fieldset'}, el('legend', {}, 'Units'),
    el('div', {class: 'units-choice'}, units.length === 0 ? 'No units known yet' : units.map((unit, i) =>
      el('span', {class: 'check'}, inputs[i], el('label', {for: inputs[i].id}, `${unit.mac} (${unit.address})`)))));
  return {root, chosen: () => inputs.filter((i) => i.checked).map((i) => i.value)};
}

// A form whose submit runs `action`; its output shows "ok" or "failed: ...".
function form(title, content, button, action) {
  const output = resultOutput();
  const node = el('form', {class: 'group-form', novalidate: true, on: {submit: async (event) => {
    event.preventDefault();
    showBusy(output);
    try {
      await action();
      showResult(output, title, '');
    } catch (error) {
      showResult(output, title, error.message);
    }
  }}}, content, el('button', {type: 'submit'}, button), output);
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

export function createForm(units, changed) {
  const name = field('Name', textInput());
  const members = unitChoice(units, []);
  return form('Create a wall', [name.wrap, members.root], 'Create', async () => {
    const wall = await api('PUT', `/api/v1/walls/${part(checkedName(name.input))}`, {units: members.chosen()});
    changed(wall.name);
  });
}

// Renaming is a new wall with the same members, then the old one removed.
export function renameForm(wall, changed) {
  const name = field('New name', textInput({value: wall.name}));
  return form('Rename', name.wrap, 'Rename', async () => {
    const next = checkedName(name.input);
    if (next === wall.name) return;
    await api('PUT', `/api/v1/walls/${part(next)}`, {units: wall.units});
    await api('DELETE', `/api/v1/walls/${part(wall.name)}`);
    changed(next);
  });
}

export function membersForm(wall, units, changed) {
  const members = unitChoice(units, wall.units);
  return form('Members', members.root, 'Save members', async () => {
    await api('PUT', `/api/v1/walls/${part(wall.name)}`, {units: members.chosen()});
    changed(wall.name);
  });
}

export function deleteForm(wall, changed) {
  return form('Delete', el('p', {}, 'The wall goes; its units stay.'), 'Delete wall', async () => {
    if (!window.confirm(`Delete the wall ${wall.name}?`)) throw new Error('not confirmed');
    await api('DELETE', `/api/v1/walls/${part(wall.name)}`);
    changed('');
  });
}
