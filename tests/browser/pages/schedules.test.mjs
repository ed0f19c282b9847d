// The schedules page: a schedule made in the form for the server's next minute runs then
// (the server started with the test-only clock offset, so that minute comes within
// seconds), and the page shows its last run without a reload; its event is on the events
// page. A schedule deleted from the keyboard leaves the focus on the page.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import {
  api,
  clockOffsetForMinuteIn,
  eventually,
  launchBrowser,
  serverTime,
  startServer,
  texts,
  unitMac,
  waitForText,
  waitUnitsOnline,
} from '../support/index.mjs';
import { resultOf, showsText, signedInPanel } from './panel.mjs';

// Seconds from the server's start to its next minute: time to start it and fill the form.
const leadS = 10;
const limit = { timeout: 90000 };
let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

const hhmm = (date) => [date.getHours(), date.getMinutes()].map((n) => String(n).padStart(2, '0')).join(':');

describe('the schedules page', () => {
  test('a schedule set for the next minute runs then, and its last run and event show', limit, async () => {
    await startServer({ clockOffsetS: clockOffsetForMinuteIn(leadS) });
    const due = new Date(Math.ceil(serverTime().getTime() / 60000) * 60000);
    await waitUnitsOnline();
    const { context, page } = await signedInPanel(browser, '/#/schedules');
    try {
      const unit = 0;
      const command = 'SHOT 2';
      const count = texts(unit).filter((t) => t === command).length;
      const form = page.locator('form.schedule-form');
      await form.getByLabel('Name', { exact: true }).fill('wake');
      await form.getByLabel('Unit', { exact: true }).selectOption(unitMac(unit));
      await form.getByLabel('Settings', { exact: true }).fill('preset=3x3');
      for (const day of ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun']) {
        await form.getByLabel(day, { exact: true }).check();
      }
      await form.getByLabel('Time', { exact: true }).fill(hhmm(due));
      assert.ok(serverTime() < due - 1000, `the form was filled before ${due.toISOString()} on the server's clock`);
      await form.getByRole('button', { name: 'Save', exact: true }).click();
      await showsText(resultOf(form), 'ok');

      const row = page.getByRole('table', { name: 'Schedules', exact: true }).locator('tr[data-name="wake"]');
      const nextRun = () => row.locator('.next-run').getAttribute('data-time');
      assert.equal(Date.parse(await nextRun()), due.getTime(), 'the next run is the coming minute');
      assert.equal((await row.locator('td').nth(8).textContent()).trim(), 'never');

      await waitForText(unit, command, { count: count + 1, timeoutMs: (leadS + 15) * 1000 });
      await row.locator('td').nth(8).filter({ hasNotText: 'never' }).waitFor();
      assert.ok(Date.parse(await nextRun()) >= due.getTime() + 86400e3 - 3600e3, 'the next run moved a day on');

      await page.getByRole('link', { name: 'Events', exact: true }).click();
      await page.getByLabel('Kind', { exact: true }).selectOption('schedule');
      const events = page.getByRole('table', { name: 'Events', exact: true });
      await events.getByRole('cell', { name: `schedule wake preset=3x3: ${unitMac(unit)} ok`, exact: true }).waitFor();
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });

  test('a schedule deleted from the keyboard hands the focus to the heading and says so', limit, async () => {
    for (const name of ['early', 'late']) {
      const put = await api('PUT', `/api/v1/schedules/${name}`, {
        target: { unit: unitMac(0) },
        settings: ['power=on'],
        days: ['sun'],
        time: '03:00',
        enabled: false,
      });
      assert.equal(put.status, 200, put.text);
    }
    const { context, page } = await signedInPanel(browser, '/#/schedules');
    try {
      const table = page.getByRole('table', { name: 'Schedules', exact: true });
      await table.locator('tr[data-name="late"]').waitFor();
      page.once('dialog', (dialog) => dialog.accept());
      await table.getByRole('button', { name: 'Delete early', exact: true }).focus();
      await page.keyboard.press('Enter');
      await table.locator('tr[data-name="early"]').waitFor({ state: 'detached' });
      // Beside the table; the announcer says it too, a moment later.
      await showsText(page.locator('p.summary'), 'Schedule early deleted');
      const heading = page.getByRole('heading', { name: 'Schedules', exact: true });
      await eventually(() => heading.evaluate((h) => h === document.activeElement), {
        what: 'the focus on the heading',
      });
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });
});
