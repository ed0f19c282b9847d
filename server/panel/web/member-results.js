// What a wall's (or a selection's) last action did: "4 of 4 confirmed", and a line for
// each member that did not confirm it (li[data-mac]) with why. One box for the page,
// moved under the control that was used.
import {el} from './dom.js';

export function memberResults() {
  const title = el('p', {class: 'member-title'});
  const list = el('ul', {class: 'member-results', 'aria-label': 'Members that did not confirm'});
  const root = el('div', {class: 'member-box'}, title, list);
  return {
    root,
    show(what, results, output) {
      if (output) output.after(root);
      const confirmed = results.filter((r) => r.ok).length;
      title.textContent = results.length ? `${what}: ${confirmed} of ${results.length} confirmed` : '';
      list.replaceChildren(
        ...results
          .filter((r) => !r.ok)
          .map((r) => el('li', {data: {mac: r.mac}, class: 'failed'}, `${r.mac}: failed: ${r.error || 'no answer'}`)),
      );
    },
  };
}
