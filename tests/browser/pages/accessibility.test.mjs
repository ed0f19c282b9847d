// axe-core on every page of the panel, filled as an operator sees it, and on the page's
// confirmation dialog, in the light and the dark colour scheme at a desk's size (the
// phone's is phone.test.mjs): no serious or critical violations.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { api, checkAxe, lab, launchBrowser, openPanel, signIn, unitMac } from '../support/index.mjs';

const limit = { timeout: 90000 };
let browser;
before(async () => {
  // Drawn as its screens, with a scene: the grid and the scenes' list are checked too.
  const wall = await api('PUT', '/api/v1/walls/lobby', {
    units: [unitMac(0), unitMac(1)],
    layout: { rows: 1, columns: 2, cells: [unitMac(0), unitMac(1)] },
  });
  assert.equal(wall.status, 200, wall.text);
  const scene = await api('PUT', '/api/v1/walls/lobby/scenes/evening');
  assert.equal(scene.status, 200, scene.text);
  const schedule = await api('PUT', '/api/v1/schedules/night', {
    target: { wall: 'lobby' },
    settings: ['power=off'],
    days: ['sat', 'sun'],
    time: '23:30',
    enabled: false,
  });
  assert.equal(schedule.status, 200, schedule.text);
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

// Each signed-in page at its route, and what shows once it is filled.
const pages = [
  {
    route: '#/units',
    ready: (page) => page.locator(`tr[data-mac="${unitMac(lab().units.length - 1)}"][data-online="true"]`),
  },
  // The power state shows once the unit's values are.
  {
    route: `#/unit/${unitMac(0)}`,
    ready: (page) => page.locator('.power-state[data-state="on"], .power-state[data-state="off"]'),
  },
  { route: '#/walls', ready: (page) => page.locator('li[data-scene="evening"]') },
  { route: '#/events', ready: (page) => page.locator('table tbody tr[data-id]').first() },
  { route: '#/schedules', ready: (page) => page.locator('tr[data-name="night"]') },
];

describe('axe-core', () => {
  test('the sign-in page, as it opens and with a refused token', limit, async () => {
    const { context, page } = await openPanel(browser, '/');
    try {
      await page.getByLabel('Token', { exact: true }).waitFor();
      await checkAxe(page);
      await page.getByRole('button', { name: 'Sign in', exact: true }).click();
      await page.locator('#token[aria-invalid="true"]').waitFor();
      await checkAxe(page);
    } finally {
      await context.close();
    }
  });

  test('every page once signed in', limit, async () => {
    const { context, page } = await openPanel(browser, '/');
    try {
      await signIn(page);
      for (const { route, ready } of pages) {
        await page.goto(`/${route}`);
        await ready(page).waitFor();
        await checkAxe(page);
      }
      // The page's own confirmation, open over the walls page.
      await page.goto('/#/walls');
      await pages[2].ready(page).waitFor();
      await page.getByRole('group', { name: 'Power', exact: true }).getByRole('button', { name: 'Switch off' }).click();
      await page.getByRole('alertdialog').waitFor();
      await checkAxe(page);
      await page.keyboard.press('Escape');
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });
});
