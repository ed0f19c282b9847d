// The units page: a row per unit with what the server knows of it, kept live by the
// stream: a unit taken off the network turns offline in the open page, and online again
// when it is back, and a wall stored or removed elsewhere shows in its rows and its wall
// filter, without a reload.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { api, lab, launchBrowser, startUnit, stopUnit, unitMac } from '../support/index.mjs';
import { signedInPanel } from './panel.mjs';

const limit = { timeout: 90000 };
let browser, context, page;
before(async () => {
  browser = await launchBrowser();
  ({ context, page } = await signedInPanel(browser, '/#/units'));
});
after(async () => {
  await context?.close();
  await browser?.close();
});

const table = () => page.getByRole('table', { name: 'Units', exact: true });
const rowOf = (mac, online) => table().locator(`tbody tr[data-mac="${mac}"][data-online="${online}"]`);

describe('the units page', () => {
  test('fills with one row per unit, online, showing what the server knows', limit, async () => {
    const { units } = lab();
    for (const { mac } of units) await rowOf(mac, true).waitFor();
    const headers = await table().locator('thead th').allTextContents();
    assert.deepEqual(
      headers.map((h) => h.trim()),
      ['MAC', 'Address', 'Online', 'Power', 'Firmware', 'Walls', 'Last seen'],
    );
    assert.equal(await table().locator('tbody tr').count(), units.length);

    const known = (await api('GET', '/api/v1/units')).json;
    for (const unit of known) {
      const row = rowOf(unit.mac, true);
      const cells = (await row.locator('td').allTextContents()).map((c) => c.trim());
      assert.deepEqual(
        cells.slice(0, 6),
        [unit.mac, unit.address, 'yes', unit.values.power, String(unit.values.firmware), ''],
        unit.mac,
      );
      assert.notEqual(cells[6], '', `${unit.mac} has a last seen time`);
      const href = await row.getByRole('link', { name: unit.mac, exact: true }).getAttribute('href');
      assert.equal(decodeURIComponent(href), `#/unit/${unit.mac}`);
    }
  });

  test('a unit taken down turns offline in the open page, and online when back', limit, async () => {
    const down = 3;
    const mac = unitMac(down);
    await rowOf(mac, true).waitFor();
    await page.evaluate(() => {
      window.sameDocument = true;
    });

    await stopUnit(down);
    await rowOf(mac, false).waitFor();
    assert.equal((await rowOf(mac, false).locator('td').nth(2).textContent()).trim(), 'no');
    for (const { mac: other } of lab().units.filter((u) => u.mac !== mac)) {
      assert.equal(await rowOf(other, true).count(), 1, `${other} stays online`);
    }

    await startUnit(down);
    await rowOf(mac, true).waitFor({ timeout: 40000 });
    assert.equal(await page.evaluate(() => window.sameDocument), true, 'the page was not reloaded');
    assert.deepEqual(page.errors, []);
  });

  test('a wall stored or removed elsewhere shows in the rows and the filter, without a reload', limit, async () => {
    await page.evaluate(() => {
      window.sameDocument = true;
    });
    const members = [unitMac(1), unitMac(2)];
    const wallsCell = (mac) => table().locator(`tbody tr[data-mac="${mac}"] td:nth-child(6)`);
    const offered = () => page.getByLabel('Wall', { exact: true }).locator('option[value="annex"]');
    const cases = [
      { method: 'PUT', body: { units: members }, status: 200, walls: 'annex', state: 'attached' },
      { method: 'DELETE', body: undefined, status: 204, walls: '', state: 'detached' },
    ];
    for (const { method, body, status, walls, state } of cases) {
      const answer = await api(method, '/api/v1/walls/annex', body);
      assert.equal(answer.status, status, answer.text);
      // The members' rows and the filter show the wall once the page has read the walls again.
      for (const mac of members) {
        await wallsCell(mac).filter({ hasText: 'annex' }).waitFor({ state });
        assert.equal(await wallsCell(mac).textContent(), walls, `${method}: ${mac}`);
      }
      await offered().waitFor({ state });
      assert.equal(await wallsCell(unitMac(0)).textContent(), '', `${method}: a unit outside the wall`);
    }
    assert.equal(await page.evaluate(() => window.sameDocument), true, 'the page was not reloaded');
    assert.deepEqual(page.errors, []);
  });
});
