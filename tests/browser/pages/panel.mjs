// What the page tests share beyond tests/browser/support: the panel opened and signed in
// at a route, and the waits on what a control shows.
import { openPanel, signIn } from '../support/index.mjs';

// A fresh context at `path` ("/#/walls"), signed in through the form; the route is kept.
export async function signedInPanel(browser, path = '/') {
  const opened = await openPanel(browser, path);
  await signIn(opened.page);
  return opened;
}

const escaped = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

// Waits until `locator` holds exactly `text` (spaces around aside; '' for an empty one).
export async function showsText(locator, text) {
  await locator.filter({ hasText: new RegExp(`^\\s*${escaped(text)}\\s*$`) }).waitFor({ state: 'attached' });
}

// The output that shows the result of the last action of a control's fieldset.
export function resultOf(group) {
  return group.locator('output.result');
}

// The message the page keeps next to a field (the last element of its aria-describedby).
export async function messageOf(page, input) {
  const id = (await input.getAttribute('aria-describedby')).split(' ').pop();
  return page.locator(`[id="${id}"]`);
}

// The page's calls that send settings (to a unit or a wall), as "METHOD path" texts.
export function settingsCalls(page) {
  const calls = [];
  page.on('request', (request) => {
    const path = decodeURIComponent(new URL(request.url()).pathname);
    if (request.method() === 'POST' && /\/(settings|send)$/.test(path)) calls.push(`POST ${path}`);
  });
  return calls;
}
