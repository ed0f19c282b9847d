// One control or a small group of them in a fieldset, with the output that shows what
// its last action did.
import {el} from './dom.js';
import {resultOutput, showBusy, showResult} from './announce.js';

export function group(legend, ...content) {
  const output = resultOutput();
  const root = el('fieldset', {class: 'group'}, legend && el('legend', {}, legend), ...content, output);
  return {root, output};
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
  return !answer.error;
}
