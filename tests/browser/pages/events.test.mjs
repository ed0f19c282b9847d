// The events page: the history newest first as the server filters it, older events as
// the table's end scrolls into view, and what happened while the page's stream was down.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { api, eventually, launchBrowser, unitMac } from '../support/index.mjs';
import { signedInPanel } from './panel.mjs';

const limit = { timeout: 90000 };
let browser, context, page;
before(async () => {
  // More events than one page of the table holds.
  for (let i = 0; i < 120; i++) {
    const made = await api('PUT', `/api/v1/walls/history-${i}`, { units: [unitMac(0)] });
    assert.equal(made.status, 200, made.text);
  }
  browser = await launchBrowser();
  ({ context, page } = await signedInPanel(browser, '/#/events'));
});
after(async () => {
  await context?.close();
  await browser?.close();
});

const table = () => page.getByRole('table', { name: 'Events', exact: true });
const shownIds = () =>
  table()
    .locator('tbody tr[data-id]')
    .evaluateAll((rows) => rows.map((row) => Number(row.dataset.id)));
const newestId = async () => (await api('GET', '/api/v1/events?order=newest&limit=1')).json[0].id;

function assertNewestFirst(ids) {
  assert.ok(ids.length > 0, 'events are shown');
  ids.slice(1).forEach((id, i) => assert.ok(id < ids[i], `${id} comes after ${ids[i]}`));
}

async function choose(label, value) {
  await page.getByLabel(label, { exact: true }).selectOption(value);
}

describe('the events page', () => {
  test('shows the newest first and the older ones as the table end comes into view', limit, async () => {
    await eventually(async () => (await shownIds()).length === 100, { what: 'the first hundred events' });
    const first = await shownIds();
    assert.equal(first[0], await newestId());
    assertNewestFirst(first);

    await page.locator('.sentinel').scrollIntoViewIfNeeded();
    await eventually(async () => (await shownIds()).length > 100, { what: 'older events' });
    const more = await shownIds();
    assert.deepEqual(more.slice(0, 100), first);
    assertNewestFirst(more);
  });

  test('a filter asks the server again and shows only its events', limit, async () => {
    // A unit shows by its name, with its MAC.
    const { name } = (await api('GET', `/api/v1/units/${unitMac(0)}`)).json;
    const cases = [
      { label: 'Kind', value: 'access', column: 1, expected: 'access' },
      { label: 'Unit', value: unitMac(0), column: 2, expected: name ? `${name} (${unitMac(0)})` : unitMac(0) },
    ];
    for (const { label, value, column, expected } of cases) {
      await choose(label, value);
      const asked = new URLSearchParams({ order: 'newest', limit: '1', [label === 'Kind' ? 'kind' : 'mac']: value });
      const newest = (await api('GET', `/api/v1/events?${asked}`)).json[0].id;
      await eventually(async () => (await shownIds())[0] === newest, { what: `the newest ${label} event` });
      const cells = await table()
        .locator(`tbody tr[data-id] td:nth-child(${column + 1})`)
        .allTextContents();
      assert.deepEqual([...new Set(cells.map((c) => c.trim()))], [expected], label);
      await choose(label, '');
    }
  });

  test('events made while the stream was down show once it is back', limit, async () => {
    // The page's next stream reaches the server only when the test lets it.
    let release;
    const held = new Promise((resolve) => {
      release = resolve;
    });
    await context.routeWebSocket(/\/api\/v1\/stream$/, async (socket) => {
      await held;
      socket.connectToServer();
    });
    await page.reload();
    const before = await newestId();
    await eventually(async () => (await shownIds())[0] === before, { what: 'the history read again' });

    const made = await api('PUT', '/api/v1/walls/while-away', { units: [unitMac(0)] });
    assert.equal(made.status, 200, made.text);
    release();
    await table().locator('tbody tr[data-id]', { hasText: 'while-away' }).first().waitFor();
    assertNewestFirst(await shownIds());
  });
});
