// The schedules page: a schedule made in the form (settings picked from lists, days as
// toggles) for the server's next minute runs then (the server started with the test-only
// clock offset, so that minute comes within seconds), and the page shows its last run
// without a reload; its event is on the events page. A schedule deleted from the keyboard
// leaves the focus on the page. A new schedule under a name in use is refused, the stored
// one kept; a row runs its schedule now (after asking), pauses and resumes it.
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
      await form.getByLabel('Setting', { exact: true }).selectOption('preset');
      await form.getByLabel('Value', { exact: true }).selectOption('3x3');
      await form.getByRole('button', { name: 'Add setting', exact: true }).click();
      for (const day of ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun']) {
        await form.getByRole('button', { name: day, exact: true }).click();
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
      await table.getByRole('button', { name: 'Delete early', exact: true }).focus();
      await page.keyboard.press('Enter');
      // The dialog holds the focus; Enter on its "Delete" confirms, and the focus comes back.
      const dialog = page.getByRole('alertdialog', { name: 'Delete the schedule early?', exact: true });
      await dialog.getByRole('button', { name: 'Delete', exact: true }).focus();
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

  test('a name in use is refused, and a row runs, pauses and resumes its schedule', limit, async () => {
    const stored = {
      target: { unit: unitMac(1) },
      settings: ['preset=2x2'],
      days: ['sun'],
      time: '04:00',
      enabled: true,
      catch_up: false,
    };
    const put = await api('PUT', '/api/v1/schedules/night', stored);
    assert.equal(put.status, 200, put.text);
    const { context, page } = await signedInPanel(browser, '/#/schedules');
    try {
      const form = page.locator('form.schedule-form');
      await form
        .getByLabel('Unit', { exact: true })
        .locator(`option[value="${unitMac(0)}"]`)
        .waitFor({ state: 'attached' });
      await form.getByLabel('Name', { exact: true }).fill('night');
      await form.getByLabel('Unit', { exact: true }).selectOption(unitMac(0));
      await form.getByLabel('Setting', { exact: true }).selectOption('power');
      await form.getByLabel('Value', { exact: true }).selectOption('off');
      await form.getByRole('button', { name: 'Add setting', exact: true }).click();
      await form.getByRole('button', { name: 'Mon', exact: true }).click();
      await form.getByLabel('Time', { exact: true }).fill('22:15');
      await form.getByRole('button', { name: 'Save', exact: true }).click();
      await showsText(resultOf(form), 'failed: a schedule named night exists');
      assert.equal(await form.getByLabel('Name', { exact: true }).getAttribute('aria-invalid'), 'true');
      const kept = (await api('GET', '/api/v1/schedules/night')).json;
      assert.deepEqual(
        [kept.target, kept.settings, kept.days, kept.time],
        [stored.target, stored.settings, stored.days, stored.time],
      );

      const table = page.getByRole('table', { name: 'Schedules', exact: true });
      const state = () => table.locator('tr[data-name="night"] td').nth(5);
      for (const [button, shown, enabled] of [
        ['Pause night', 'paused', false],
        ['Resume night', 'active', true],
      ]) {
        await table.getByRole('button', { name: button, exact: true }).click();
        await showsText(state(), shown);
        assert.equal((await api('GET', '/api/v1/schedules/night')).json.enabled, enabled, button);
      }

      const count = texts(1).filter((t) => t === 'SHOT 1').length;
      await table.getByRole('button', { name: 'Run now night', exact: true }).click();
      const dialog = page.getByRole('alertdialog', { name: /^Run night now on unit / });
      await showsText(dialog.locator('p'), 'This reaches 1 unit.');
      await dialog.getByRole('button', { name: 'Run now', exact: true }).click();
      await waitForText(1, 'SHOT 1', { count: count + 1 });
      await showsText(page.locator('p.summary'), 'Run night: ok');
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });
});
