// The page says what is true: an offline unit shows "offline", when it was last read and
// its values as last read, with its controls disabled until it is back; a read-only
// session has every control that would change something disabled and says so once; a
// server that cannot be reached greys the whole page under a banner until it is back,
// and a restart keeps the operator signed in.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import {
  api,
  lab,
  launchBrowser,
  openPanel,
  signIn,
  startServer,
  startUnit,
  stopServer,
  stopUnit,
  unitMac,
} from '../support/index.mjs';
import { showsText, signedInPanel } from './panel.mjs';

const limit = { timeout: 90000 };
let browser;
before(async () => {
  const put = await api('PUT', '/api/v1/walls/lobby', { units: [unitMac(0), unitMac(1)] });
  assert.equal(put.status, 200, put.text);
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

// The controls under `scope` that can be used, outside those that only look.
const enabledWrites = (scope) =>
  scope.evaluate((root) =>
    [...root.querySelectorAll('button, input, select, textarea')]
      .filter((c) => !c.matches(':disabled') && !c.closest('[data-read]'))
      .map((c) => c.getAttribute('aria-label') || c.textContent.trim() || c.id),
  );

describe('what the page says is true', () => {
  test('an offline unit: "offline", when last read, last values, controls disabled until back', limit, async () => {
    const down = 3;
    const { context, page } = await signedInPanel(browser, `/#/unit/${unitMac(down)}`);
    try {
      const controls = page.locator('fieldset.unit-controls');
      await page.locator('.power-state[data-state="on"], .power-state[data-state="off"]').waitFor();
      assert.notDeepEqual(await enabledWrites(controls), [], 'controls work while online');
      await stopUnit(down);
      await page
        .locator('.unit-state')
        .filter({ hasText: /^Offline: the values below are those last read at / })
        .waitFor();
      const facts = await page
        .locator('dl.facts')
        .evaluate((dl) =>
          Object.fromEntries(
            [...dl.querySelectorAll('dt')].map((dt) => [dt.textContent, dt.nextElementSibling.textContent]),
          ),
        );
      assert.equal(facts.State, 'offline');
      assert.match(facts['Last read'], /^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$/);
      assert.match(await page.locator('.power-state').textContent(), /^Power: (On|Off) \(last read\)$/);
      assert.notEqual(await page.getByLabel('Brightness OUT A', { exact: true }).inputValue(), '', 'last value shown');
      assert.deepEqual(await enabledWrites(controls), []);
      await startUnit(down);
      await page.locator('.unit-state').filter({ hasText: /^$/ }).waitFor({ state: 'attached', timeout: 40000 });
      assert.notDeepEqual(await enabledWrites(controls), [], 'controls back with the unit');
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });

  test('a read-only session: every write control disabled on every page, said once', limit, async () => {
    const { context, page } = await openPanel(browser, '/');
    try {
      await signIn(page, { token: lab().readerToken });
      const routes = [
        ['#/units', page.locator(`tr[data-mac="${unitMac(0)}"]`)],
        [`#/unit/${unitMac(0)}`, page.locator('.power-state[data-state="on"], .power-state[data-state="off"]')],
        ['#/walls', page.getByRole('heading', { name: 'Wall lobby', exact: true })],
        ['#/schedules', page.locator('form.schedule-form')],
      ];
      for (const [route, ready] of routes) {
        await page.goto(`/${route}`);
        await ready.waitFor();
        assert.deepEqual(await enabledWrites(page.locator('#page')), [], route);
        assert.equal(await page.getByText('This session is read only', { exact: false }).count(), 1, route);
      }
      // Looking still works: the search.
      await page.goto('/#/units');
      await page.getByLabel('Search', { exact: true }).fill(unitMac(1));
      await page.locator('tbody tr[data-mac]').first().waitFor();
      assert.equal(await page.locator('tbody tr[data-mac]').count(), 1);
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });

  test('a server gone greys the page under a banner; back, the page is live and signed in', limit, async () => {
    const { context, page } = await signedInPanel(browser, '/#/units');
    try {
      await page.locator(`tr[data-mac="${unitMac(0)}"][data-online="true"]`).waitFor();
      await page.evaluate(() => {
        window.sameDocument = true;
      });
      const banner = page.getByRole('alert').filter({ hasText: 'The server cannot be reached' });
      await stopServer();
      await banner.waitFor();
      assert.equal(await page.locator('main').evaluate((m) => m.inert), true, 'the page is inert');
      assert.equal(await page.evaluate(() => document.body.classList.contains('unreachable')), true);
      await startServer();
      await banner.waitFor({ state: 'hidden', timeout: 30000 });
      await showsText(page.locator('#live-state'), 'Live');
      assert.equal(await page.getByRole('button', { name: 'Sign out', exact: true }).isVisible(), true, 'signed in');
      assert.equal(await page.locator('main').evaluate((m) => m.inert), false);
      assert.equal(await page.evaluate(() => window.sameDocument), true, 'the page was not reloaded');
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });
});
