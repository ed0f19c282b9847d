// One control or a small group of them in a fieldset, with the output that shows what
// its last action did, and the "Undo" that a settings write offers for a while after it.
import {el} from './dom.js';
import {announce, resultOutput, showBusy, showResult} from './announce.js';
import {ask} from './dialog.js';
import {sendUndo} from './target.js';

export const UNDO_MS = 10000;

export function group(legend, ...content) {
  const output = resultOutput();
  const root = el('fieldset', {class: 'group'}, legend && el('legend', {}, legend), ...content, output);
  return {root, output};
}

// The output's "Undo" for UNDO_MS: it sends the values read before the write.
function offerUndo(target, output, what, undo) {
  for (const old of output.parentNode.querySelectorAll(':scope > button.undo')) old.remove();
  const button = el('button', {type: 'button', class: 'undo'}, 'Undo');
  const timer = window.setTimeout(() => button.remove(), UNDO_MS);
  button.addEventListener('click', async () => {
    window.clearTimeout(timer);
    const hadFocus = document.activeElement === button;
    button.remove();
    if (hadFocus) output.parentNode.querySelector('button, input, select')?.focus();
    showBusy(output);
    const answer = await sendUndo(undo);
    target.report(`Undo ${what}`, answer.results, output);
    showResult(output, `Undo ${what}`, answer.error);
  });
  output.after(button);
  announce(`${what}: ok; Undo is offered for ${UNDO_MS / 1000} seconds`);
}

// Runs an action of a target (a unit, or every member of a wall) and shows its result in
// the output: "ok", or "failed: ..." with the first member's error.
export async function act(target, output, what, action) {
  showBusy(output);
  let answer;
  try {
    answer = await action();
  } catch (error) {
    answer = {error: error.message, results: error.data && error.data.results};
  }
  target.report(what, answer.results || [], output);
  showResult(output, what, answer.error);
  if (!answer.error && answer.undo) offerUndo(target, output, what, answer.undo);
  return !answer.error;
}

// `act` once the operator has confirmed it in the page's dialog: `title` asks ("Switch
// off unit X?"), `action` is the confirming button's caption. Answers false when cancelled.
export async function actConfirmed(target, output, what, {title, action}, run) {
  let units;
  try {
    units = (await target.macs()).length;
  } catch (error) {
    showResult(output, what, error.message);
    return false;
  }
  if (!(await ask({title, units, action}))) return false;
  return act(target, output, what, run);
}
