// A titled part of a page: the console's page captions head the unit's controls.
import {el, uid} from './dom.js';

export function section(title, ...content) {
  const id = uid('heading');
  return el('section', {class: 'panel-section', 'aria-labelledby': id}, el('h2', {id}, title), ...content);
}

// Values the stream told while the operator was busy with their control.
const held = new WeakMap();

function put(input, value) {
  if (input.type === 'radio' || input.type === 'checkbox') input.checked = input.value === String(value);
  else input.value = String(value);
}

// Puts a value into a control unless the operator is busy with it; then it waits until the
// control is left unchanged (showHeld).
export function show(input, value) {
  if (value === undefined || value === null) return;
  if (document.activeElement === input) {
    held.set(input, value);
    return;
  }
  held.delete(input);
  put(input, value);
}

export function showHeld(input) {
  if (held.has(input)) put(input, held.get(input));
  held.delete(input);
}

// The operator's own value was sent: what the stream told before it is older.
export function dropHeld(input) {
  held.delete(input);
}
