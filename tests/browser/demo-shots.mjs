// The demo's screenshots of the web panel (scripts/demo, without a display): against the
// server and wallsim in the private namespace, it gives the demo a wall and two
// schedules through the API, signs in as an operator does and saves each page, full
// length at 1280 pixels wide, as OUT_FOLDER/panel-<page>.png. The window is made as tall
// as the page rather than stitched (a full-page capture), so the status bar stays at
// its foot instead of halfway down.
//   node demo-shots.mjs OUT_FOLDER TOKEN UNITS
import { join } from 'node:path';

import { launchBrowser, openPanel, signIn } from './support/browser.mjs';
import { eventually, serverUrl, unitMac } from './support/lab.mjs';

const [out, token, unitCount] = process.argv.slice(2);
if (!out || !token || !(Number(unitCount) > 0)) {
  console.error('usage: node demo-shots.mjs OUT_FOLDER TOKEN UNITS');
  process.exit(2);
}
const macs = Array.from({ length: Number(unitCount) }, (_, i) => unitMac(i));

async function api(method, path, body) {
  const response = await fetch(serverUrl() + path, {
    method,
    headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  if (!response.ok) throw new Error(`${method} ${path}: HTTP ${response.status} ${await response.text()}`);
  return response.json().catch(() => null);
}

// The server has just started: every unit found, linked and read first.
const online = (units) => units.filter((unit) => unit.online && unit.values?.power);
await eventually(async () => online(await api('GET', '/api/v1/units')).length >= macs.length, {
  timeoutMs: 30000,
  what: `${macs.length} units online`,
});
const weekdays = ['mon', 'tue', 'wed', 'thu', 'fri'];
await api('PUT', '/api/v1/walls/lobby', { units: macs });
await api('POST', '/api/v1/walls/lobby/settings', { settings: ['preset=2x2', 'bezel=on', 'bezel-h=12'] });
await api('PUT', '/api/v1/schedules/night', {
  target: { wall: 'lobby' },
  settings: ['power=off'],
  days: weekdays,
  time: '22:30',
});
await api('PUT', '/api/v1/schedules/morning', {
  target: { wall: 'lobby' },
  settings: ['power=on', 'preset=2x2'],
  days: weekdays,
  time: '07:00',
});

// [file, route, what shows that the page has its content]
const shots = [
  ['units', '#/units', (page) => page.locator(`tr[data-mac="${macs.at(-1)}"]`)],
  ['unit', `#/unit/${macs[0]}`, (page) => page.locator('#page fieldset, #page section').first()],
  ['walls', '#/walls', (page) => page.getByText('lobby').first()],
  ['events', '#/events', (page) => page.locator('#page table tbody tr').first()],
  ['schedules', '#/schedules', (page) => page.getByText('night').first()],
];

const width = 1280,
  height = 800;

// The window as tall as the page's content, for one capture; then back.
async function capture(page, path) {
  const content = await page.evaluate(() => document.documentElement.scrollHeight);
  await page.setViewportSize({ width, height: Math.max(height, content) });
  await page.screenshot({ path });
  await page.setViewportSize({ width, height });
  console.log(`demo: ${path}`);
}

const browser = await launchBrowser();
try {
  const { page } = await openPanel(browser, '/#/units', { viewport: { width, height } });
  await page.getByLabel('Token', { exact: true }).waitFor();
  await capture(page, join(out, 'panel-sign-in.png'));
  await signIn(page, { token });
  for (const [name, route, ready] of shots) {
    await page.evaluate((hash) => {
      window.location.hash = hash;
    }, route);
    await ready(page).waitFor();
    await page.waitForLoadState('networkidle');
    await capture(page, join(out, `panel-${name}.png`));
  }
} finally {
  await browser.close();
}
