// Hash routes: #/units, #/unit/<MAC>, #/walls, #/events, #/schedules. Each page is a
// function (root, ...captures) that fills root and answers what stops it (its listeners).
import {clear} from './dom.js';

let routes = [];
let root = null;
let stop = () => {};

// The page of the hash, or null when none matches or its captures do not decode.
function current() {
  const hash = window.location.hash || '#/units';
  for (const [pattern, page] of routes) {
    const match = pattern.exec(hash);
    if (!match) continue;
    try {
      return {page, captures: match.slice(1).map(decodeURIComponent), hash};
    } catch {
      return null;
    }
  }
  return null;
}

function markNav(hash) {
  for (const link of document.querySelectorAll('#nav a')) {
    const here =
      hash.startsWith(link.getAttribute('href')) ||
      (hash.startsWith('#/unit/') && link.getAttribute('href') === '#/units');
    if (here) link.setAttribute('aria-current', 'page');
    else link.removeAttribute('aria-current');
  }
}

// The focus to the page's heading (after the part that had it is gone).
export function focusHeading() {
  const heading = root && root.querySelector('h1');
  if (heading) {
    heading.tabIndex = -1;
    heading.focus({preventScroll: true});
  }
}

function route() {
  if (!root) return;
  stop();
  stop = () => {};
  const found = current();
  if (!found) {
    window.location.hash = '#/units';
    return;
  }
  clear(root);
  markNav(found.hash);
  stop = found.page(root, ...found.captures) || (() => {});
  const heading = root.querySelector('h1');
  if (heading) document.title = `${heading.textContent} · MOSAICORE`;
  focusHeading();
}

// [[/^#\/units$/, page], ...]
export function startRouter(pageRoot, table) {
  routes = table;
  root = pageRoot;
  window.addEventListener('hashchange', route);
  route();
}

export function stopRouter() {
  window.removeEventListener('hashchange', route);
  stop();
  stop = () => {};
  if (root) clear(root);
  root = null;
}
