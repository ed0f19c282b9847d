// A titled part of a page: the console's page captions head the unit's controls.
import {el, uid} from './dom.js';

export function section(title, ...content) {
  const id = uid('heading');
  return el('section', {class: 'panel-section', 'aria-labelledby': id}, el('h2', {id}, title), ...content);
}

// Puts a value into a control unless the operator is busy with it.
export function show(input, value) {
  if (value === undefined || value === null || document.activeElement === input) return;
  if (input.type === 'radio' || input.type === 'checkbox') input.checked = input.value === String(value);
  else input.value = String(value);
}
