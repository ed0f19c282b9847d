// The panel on a phone under a finger (390 x 844, touch: a coarse pointer): no page scrolls
// sideways, no control is smaller than 44 x 44 px, the focused control never sits under
// the sticky status bar, and axe-core finds nothing serious in either colour scheme.
// Everything is measured in the page.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { api, checkAxe, lab, launchBrowser, openPanel, signIn, unitMac } from '../support/index.mjs';

const limit = { timeout: 180000 };
const phone = { width: 390, height: 844 };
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
  {
    route: `#/unit/${unitMac(0)}`,
    ready: (page) => page.locator('.power-state[data-state="on"], .power-state[data-state="off"]'),
  },
  { route: '#/walls', ready: (page) => page.locator('li[data-scene="evening"]') },
  { route: '#/events', ready: (page) => page.locator('table tbody tr[data-id]').first() },
  { route: '#/schedules', ready: (page) => page.locator('tr[data-name="night"]') },
];

// The page's width beyond the screen's, and its smallest visible control.
const measure = (page) =>
  page.evaluate(() => {
    const controls = document.querySelectorAll('button, input, select, textarea, summary, a[href]');
    let smallest = { size: Infinity, what: '' };
    for (const control of controls) {
      if (!control.checkVisibility({ visibilityProperty: true })) continue;
      const { width, height } = control.getBoundingClientRect();
      const size = Math.min(width, height);
      if (size < smallest.size) {
        const what = `${control.tagName.toLowerCase()} "${(control.textContent || control.getAttribute('aria-label') || control.id).trim().slice(0, 40)}" ${Math.round(width)}x${Math.round(height)}`;
        smallest = { size, what };
      }
    }
    return { overflow: document.documentElement.scrollWidth - window.innerWidth, smallest };
  });

// The focused control's bottom against the status bar's top, after each of `tabs` Tabs.
const coveredByStatusBar = async (page, tabs) => {
  const covered = [];
  for (let i = 0; i < tabs; ++i) {
    await page.keyboard.press('Tab');
    const found = await page.evaluate(() => {
      const focused = document.activeElement.getBoundingClientRect();
      const bar = document.querySelector('.status-bar').getBoundingClientRect();
      return focused.bottom > bar.top + 1 && focused.top < bar.bottom
        ? document.activeElement.outerHTML.slice(0, 80)
        : '';
    });
    if (found) covered.push(found);
  }
  return covered;
};

describe('a phone under a finger', () => {
  test('every page fits 390 px, has 44 px controls and passes axe-core in both schemes', limit, async () => {
    const { context, page } = await openPanel(browser, '/', { viewport: phone, touch: true });
    try {
      assert.equal(await page.evaluate(() => matchMedia('(pointer: coarse)').matches), true, 'a coarse pointer');
      await signIn(page);
      for (const { route, ready } of pages) {
        await page.goto(`/${route}`);
        await ready(page).waitFor();
        const { overflow, smallest } = await measure(page);
        assert.ok(overflow <= 0, `${route} is ${overflow} px wider than the screen`);
        assert.ok(smallest.size >= 44, `${route}: the smallest control is ${smallest.what}`);
        await checkAxe(page);
      }
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });

  test('the focused control is never under the status bar', limit, async () => {
    const { context, page } = await openPanel(browser, '/', { viewport: phone, touch: true });
    try {
      await signIn(page);
      await page.goto(`/#/unit/${unitMac(0)}`);
      await pages[1].ready(page).waitFor();
      assert.deepEqual(await coveredByStatusBar(page, 60), []);
    } finally {
      await context.close();
    }
  });
});
