// Signing in through the panel's form, with the mouse and with the keyboard alone: a
// refused token is said next to the field, a good one opens the pages, and signing out
// brings the form back.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { lab, launchBrowser, openPanel } from '../support/index.mjs';
import { messageOf, showsText } from './panel.mjs';

const limit = { timeout: 60000 };
let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

const navLinks = ['Units', 'Walls', 'Events', 'Schedules'];

// The page as signed in: the main navigation with its links and "Sign out", the units.
async function assertSignedIn(page) {
  const nav = page.getByRole('navigation', { name: 'Main' });
  await nav.getByRole('button', { name: 'Sign out', exact: true }).waitFor();
  for (const name of navLinks) assert.equal(await nav.getByRole('link', { name, exact: true }).count(), 1, name);
  await page.getByRole('table', { name: 'Units', exact: true }).waitFor();
  assert.equal(new URL(page.url()).hash, '#/units');
  assert.equal(await page.getByLabel('Token', { exact: true }).isVisible(), false);
}

// Where the keyboard's focus is, and whether it is drawn.
const focused = (page) =>
  page.evaluate(() => {
    const element = document.activeElement;
    const style = getComputedStyle(element);
    return {
      tag: element.tagName.toLowerCase(),
      id: element.id,
      text: element.textContent.trim(),
      drawn: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0,
    };
  });

describe('the sign-in form', () => {
  test('refuses an empty and an unknown token next to the field, then signs in', limit, async () => {
    const { context, page } = await openPanel(browser, '/');
    try {
      const token = page.getByLabel('Token', { exact: true });
      const submit = page.getByRole('button', { name: 'Sign in', exact: true });
      for (const [typed, message] of [
        ['', 'Paste the token first.'],
        ['not-a-token', 'unknown token'],
      ]) {
        await token.fill(typed);
        await submit.click();
        await showsText(await messageOf(page, token), message);
        assert.equal(await token.getAttribute('aria-invalid'), 'true', typed);
        assert.equal(await page.getByRole('navigation', { name: 'Main' }).isVisible(), false);
      }
      await token.fill(lab().token);
      await submit.click();
      await assertSignedIn(page);
      assert.equal((await page.locator('#who').textContent()).trim(), lab().tokenName);
      await showsText(page.locator('#announcer'), `Signed in as ${lab().tokenName}`);
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });

  test('works with the keyboard alone, in and out, with the focus drawn', limit, async () => {
    const { context, page } = await openPanel(browser, '/');
    try {
      await page.getByLabel('Token', { exact: true }).waitFor();
      assert.equal((await focused(page)).id, 'token', 'the form starts in the token field');
      await page.keyboard.insertText(lab().token);
      await page.keyboard.press('Tab');
      const onButton = await focused(page);
      assert.deepEqual([onButton.tag, onButton.text, onButton.drawn], ['button', 'Sign in', true]);
      await page.keyboard.press('Enter');
      await assertSignedIn(page);
      assert.deepEqual(
        await focused(page).then((f) => [f.tag, f.text]),
        ['h1', 'Units'],
        "the page's heading takes the focus",
      );

      // Back from the heading to the navigation's last control.
      await page.keyboard.press('Shift+Tab');
      const onSignOut = await focused(page);
      assert.deepEqual([onSignOut.tag, onSignOut.text, onSignOut.drawn], ['button', 'Sign out', true]);
      await page.keyboard.press('Enter');
      await page.getByLabel('Token', { exact: true }).waitFor();
      assert.equal((await focused(page)).id, 'token', 'signing out brings the focus to the form');
      assert.deepEqual(await context.cookies(), []);
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });
});
