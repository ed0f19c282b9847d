// The units page: a row per unit with what the server knows of it, kept live by the
// stream: a unit taken off the network turns offline in the open page (and counts in the
// navigation's badge), and online again when it is back, and a wall stored or removed
// elsewhere shows in its rows and its wall filter, without a reload. The rows sort by
// column (MACs as numbers), a search finds units by name, MAC or address, and the units
// ticked (Shift for a range) take power and a wall at once.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import {
  api,
  eventually,
  lab,
  launchBrowser,
  startUnit,
  stopUnit,
  texts,
  unitAddress,
  unitMac,
  waitForText,
} from '../support/index.mjs';
import { showsText, signedInPanel } from './panel.mjs';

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
      ['Pick', 'Name', 'MAC', 'Address', 'State', 'Power', 'Firmware', 'Walls', 'Last seen'],
    );
    assert.equal(await table().locator('tbody tr').count(), units.length);

    const known = (await api('GET', '/api/v1/units')).json;
    for (const unit of known) {
      const row = rowOf(unit.mac, true);
      const cells = (await row.locator('td').allTextContents()).map((c) => c.trim());
      const name = unit.name || unit.mac;
      assert.deepEqual(
        cells.slice(0, 8),
        ['', name, unit.mac, unit.address, 'online', unit.values.power, String(unit.values.firmware), ''],
        unit.mac,
      );
      assert.notEqual(cells[8], '', `${unit.mac} has a last seen time`);
      const href = await row.getByRole('link', { name, exact: true }).getAttribute('href');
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
    assert.equal((await rowOf(mac, false).locator('td').nth(4).textContent()).trim(), 'offline');
    await showsText(page.locator('#offline-badge'), '1 offline');
    for (const { mac: other } of lab().units.filter((u) => u.mac !== mac)) {
      assert.equal(await rowOf(other, true).count(), 1, `${other} stays online`);
    }

    await startUnit(down);
    await rowOf(mac, true).waitFor({ timeout: 40000 });
    assert.equal(await page.locator('#offline-badge').isVisible(), false, 'no badge with every unit online');
    assert.equal(await page.evaluate(() => window.sameDocument), true, 'the page was not reloaded');
    assert.deepEqual(page.errors, []);
  });

  test('a wall stored or removed elsewhere shows in the rows and the filter, without a reload', limit, async () => {
    await page.evaluate(() => {
      window.sameDocument = true;
    });
    const members = [unitMac(1), unitMac(2)];
    const wallsCell = (mac) => table().locator(`tbody tr[data-mac="${mac}"] td:nth-child(8)`);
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

  test('sorts by a column, MACs as numbers, and the search finds by name, MAC and address', limit, async () => {
    const { units } = lab();
    for (const { mac } of units) await rowOf(mac, true).waitFor();
    const shownMacs = () =>
      table()
        .locator('tbody tr[data-mac]')
        .evaluateAll((rows) => rows.map((r) => r.dataset.mac));
    const macs = units.map((u) => u.mac);
    const sortBy = (title) => table().getByRole('button', { name: title, exact: true }).click();
    await sortBy('MAC');
    assert.deepEqual(await shownMacs(), [...macs].reverse(), 'MAC descending');
    await sortBy('MAC');
    assert.deepEqual(await shownMacs(), macs, 'MAC ascending');
    // The lab's MACs end in 01 to 04; the order of hex MACs is the page's own comparison.
    const hex = [
      '02:00:00:00:00:10',
      '02:00:00:00:00:0A',
      '02:00:00:00:00:09',
      '02:00:00:00:00:0F',
      '02:00:00:00:01:00',
    ];
    const sorted = await page.evaluate(async (list) => {
      const { compareMacs } = await import('/panel/units-view.js');
      return [...list].sort(compareMacs);
    }, hex);
    assert.deepEqual(sorted, [hex[2], hex[1], hex[3], hex[0], hex[4]]);

    const named = await api('PUT', `/api/v1/units/${unitMac(1)}`, { name: 'Lobby left' });
    assert.equal(named.status, 200, named.text);
    await table().getByRole('link', { name: 'Lobby left', exact: true }).waitFor();
    const search = page.getByLabel('Search', { exact: true });
    const cases = [
      { words: 'lobby LEFT', found: [unitMac(1)] },
      { words: unitMac(3).slice(-5).toLowerCase(), found: [unitMac(3)] },
      { words: unitAddress(2), found: [unitMac(2)] },
      { words: '02:00', found: macs },
      { words: 'nothing like it', found: [] },
    ];
    for (const { words, found } of cases) {
      await search.fill(words);
      assert.deepEqual(await shownMacs(), found, words);
    }
    await search.fill('');
    await page.getByLabel('Offline only', { exact: true }).check();
    assert.deepEqual(await shownMacs(), [], 'every unit is online');
    await page.getByLabel('Offline only', { exact: true }).uncheck();
    await api('PUT', `/api/v1/units/${unitMac(1)}`, { name: null });
  });

  test('units ticked, Shift for a range, take power and a wall at once', limit, async () => {
    const put = await api('PUT', '/api/v1/walls/side', { units: [unitMac(3)] });
    assert.equal(put.status, 200, put.text);
    await page
      .getByLabel('Wall to add to', { exact: true })
      .locator('option[value="side"]')
      .waitFor({ state: 'attached' });
    const box = (i) => table().locator(`tbody tr[data-mac="${unitMac(i)}"] input[type="checkbox"]`);
    await box(0).click();
    await box(2).click({ modifiers: ['Shift'] });
    const selected = page.getByRole('group', { name: 'Selected units', exact: true });
    await showsText(selected.locator('.selection-count'), '3 units selected');
    const counts = [0, 1, 2, 3].map((i) => texts(i).filter((t) => t === 'SPOW 1').length);
    await selected.getByRole('button', { name: 'Switch on', exact: true }).click();
    await showsText(selected.locator('.member-title'), 'Switch on: 3 of 3 confirmed');
    assert.equal(await selected.locator('ul.member-results li').count(), 0, 'no member listed when all confirmed');
    for (const i of [0, 1, 2]) await waitForText(i, 'SPOW 1', { count: counts[i] + 1 });
    assert.equal(texts(3).filter((t) => t === 'SPOW 1').length, counts[3], 'the unit not ticked got nothing');

    await page.getByLabel('Wall to add to', { exact: true }).selectOption('side');
    await selected.getByRole('button', { name: 'Add to wall', exact: true }).click();
    const side = async () => (await api('GET', '/api/v1/walls')).json.find((w) => w.name === 'side');
    await eventually(async () => (await side()).units.length > 1, { what: 'the units added to the wall' });
    assert.deepEqual((await side()).units, [3, 0, 1, 2].map(unitMac));
    await showsText(selected.locator('output.result'), 'ok');
    assert.deepEqual(page.errors, []);
  });
});
