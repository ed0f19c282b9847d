// Labelled fields with their message beside them, and the page's own check of a value
// before anything is sent.
import {el, uid} from './dom.js';
import {dropHeld, showHeld} from './section.js';
import {wholeIn} from './settings.js';

// A label, the input, and the message that says what is wrong with it.
export function field(caption, input, hint) {
  input.id ||= uid('field');
  const message = el('span', {class: 'message', id: uid('message')});
  const describedBy = [message.id];
  let hintNode = null;
  if (hint) {
    hintNode = el('span', {class: 'hint', id: uid('hint')}, hint);
    describedBy.unshift(hintNode.id);
  }
  input.setAttribute('aria-describedby', describedBy.join(' '));
  const wrap = el('div', {class: 'field'}, el('label', {for: input.id}, caption), input, hintNode, message);
  return {wrap, input, message};
}

export function textInput(attributes = {}) {
  return el('input', {type: 'text', autocomplete: 'off', spellcheck: 'false', ...attributes});
}

// A whole number typed in a text field, as the server takes it.
export function numberInput(min, max, attributes = {}) {
  return textInput({inputmode: 'numeric', placeholder: `${min}~${max}`, data: {min, max}, ...attributes});
}

// The message next to an input; '' clears it.
export function setMessage(input, text) {
  const id = (input.getAttribute('aria-describedby') || '').split(' ').pop();
  const message = id && document.getElementById(id);
  if (message) message.textContent = text;
  if (text) input.setAttribute('aria-invalid', 'true');
  else input.removeAttribute('aria-invalid');
}

// The number in a numberInput, or null with the console's message next to the field.
export function readNumber(input) {
  const min = Number(input.dataset.min);
  const max = Number(input.dataset.max);
  const n = wholeIn(input.value.trim(), min, max);
  setMessage(input, n === null ? `Please type ${min} ~ ${max}` : '');
  return n;
}

export function select(options, attributes = {}) {
  return el(
    'select',
    attributes,
    options.map(([value, text]) => el('option', {value}, text)),
  );
}

export function checkbox(caption, attributes = {}) {
  const input = el('input', {type: 'checkbox', id: uid('check'), ...attributes});
  return {input, wrap: el('div', {class: 'check'}, input, el('label', {for: input.id}, caption))};
}

// Radio buttons of one group: [[value, caption], ...].
export function radios(name, choices) {
  const inputs = choices.map(([value]) => el('input', {type: 'radio', name, value, id: uid('radio')}));
  const wrap = el(
    'div',
    {class: 'radios'},
    choices.map(([, caption], i) => el('span', {class: 'check'}, inputs[i], el('label', {for: inputs[i].id}, caption))),
  );
  return {inputs, wrap};
}

// A wall's or schedule's name as the server takes it: 1 to 64 printable characters.
export function nameError(text, what) {
  const length = [...text].length;
  return length >= 1 && length <= 64 && !/\p{C}/u.test(text) ? '' : `a ${what}'s name has 1 to 64 printable characters`;
}

// Runs `commit` when the operator presses Enter in the input (every time, as the console
// sends on every Enter), picks with the mouse, or leaves it with a value other than the
// last one sent. Keys that step through a list only choose: Chromium fires `change` at each.
// `commit` answering false refuses the value: the last one sent comes back. When the field
// is left unchanged, a value the stream told meanwhile shows.
export function onCommit(input, commit) {
  let sent = input.value;
  let keyed = false; // the last change came from keys, not the mouse
  const send = () => {
    dropHeld(input);
    if (commit() === false) input.value = sent;
    sent = input.value;
  };
  input.addEventListener('focus', () => {
    sent = input.value;
  });
  input.addEventListener('pointerdown', () => {
    keyed = false;
  });
  input.addEventListener('keydown', (event) => {
    if (event.key !== 'Tab') keyed = true;
    if (event.key !== 'Enter') return;
    event.preventDefault();
    send();
  });
  input.addEventListener('change', () => {
    if (!keyed) send();
  });
  input.addEventListener('blur', () => {
    if (input.value !== sent) send();
    else showHeld(input);
  });
}
