// The list of each member's result of a wall's last action: li[data-mac] per member. One
// list for the page, moved under the control that was used.
import {el} from './dom.js';

export function memberResults() {
  const title = el('p', {class: 'member-title'});
  const list = el('ul', {class: 'member-results', 'aria-label': 'Member results'});
  const root = el('div', {class: 'member-box'}, title, list);
  return {
    root,
    show(what, results, output) {
      if (output) output.after(root);
      title.textContent = results.length ? `${what}: each member's result` : '';
      list.replaceChildren(
        ...results.map((r) =>
          el(
            'li',
            {
              data: {mac: r.mac},
              class: r.ok ? 'ok' : 'failed',
            },
            `${r.mac}: ${r.ok ? 'ok' : `failed: ${r.error || 'no answer'}`}`,
          ),
        ),
      );
    },
  };
}
