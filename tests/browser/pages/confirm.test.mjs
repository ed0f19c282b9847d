// What asks before it acts and what can be taken back: switching a wall off opens the
// page's own alert dialog, which names the wall and how many units it reaches and holds
// the focus; Escape and "Cancel" send nothing, "Switch off" sends to every member. A
// reset and a favourite overwritten ask the same way. A settings write offers "Undo",
// which sends the values read before it, and is gone after ten seconds. A restore shows
// per member what it would change before anything is sent.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { api, eventually, launchBrowser, texts, unitMac, waitForText } from '../support/index.mjs';
import { resultOf, settingsCalls, showsText, signedInPanel } from './panel.mjs';

const limit = { timeout: 60000 };
const members = [0, 1, 2];
let browser;
before(async () => {
  const put = await api('PUT', '/api/v1/walls/lobby', { units: members.map(unitMac) });
  assert.equal(put.status, 200, put.text);
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

const countOf = (unit, text) => texts(unit).filter((t) => t === text).length;
// Whether the focus is inside the open dialog.
const focusInDialog = (page) => page.evaluate(() => Boolean(document.activeElement?.closest('[role="alertdialog"]')));

describe('the confirmation dialog', () => {
  test('cancelled by Escape or "Cancel" it sends nothing; confirmed it reaches every member', limit, async () => {
    const { context, page } = await signedInPanel(browser, '/#/walls');
    try {
      await page.getByRole('heading', { name: 'Wall lobby', exact: true }).waitFor();
      const calls = settingsCalls(page);
      const power = page.getByRole('group', { name: 'Power', exact: true });
      const dialog = page.getByRole('alertdialog', { name: 'Switch off the wall lobby?', exact: true });
      const counts = [0, 1, 2, 3].map((unit) => countOf(unit, 'SPOW 0'));
      for (const cancel of [
        () => page.keyboard.press('Escape'),
        () => dialog.getByRole('button', { name: 'Cancel' }).click(),
      ]) {
        await power.getByRole('button', { name: 'Switch off', exact: true }).click();
        await dialog.waitFor();
        assert.equal(await dialog.getAttribute('aria-modal'), 'true');
        await showsText(dialog.locator('p'), 'This reaches 3 units.');
        assert.equal(await focusInDialog(page), true, 'the focus moved into the dialog');
        await cancel();
        await dialog.waitFor({ state: 'detached' });
      }
      assert.deepEqual(calls, [], 'nothing sent while cancelled');

      await power.getByRole('button', { name: 'Switch off', exact: true }).click();
      await dialog.getByRole('button', { name: 'Switch off', exact: true }).click();
      await showsText(power.locator('.member-title'), 'Switch off: 3 of 3 confirmed');
      assert.deepEqual(calls, ['POST /api/v1/walls/lobby/settings']);
      for (const unit of members) await waitForText(unit, 'SPOW 0', { count: counts[unit] + 1 });
      assert.equal(countOf(3, 'SPOW 0'), counts[3], 'the unit outside the wall got nothing');
      await showsText(power.locator('.power-state'), 'Power: 0 of 3 on');

      await power.getByRole('button', { name: 'Switch on', exact: true }).click();
      await showsText(power.locator('.power-state'), 'Power: 3 of 3 on');
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });

  test('a reset and a favourite overwritten ask first, naming the unit', limit, async () => {
    const { context, page } = await signedInPanel(browser, `/#/unit/${unitMac(0)}`);
    try {
      await page.locator('.power-state[data-state="on"]').waitFor();
      const cases = [
        { group: null, button: 'TV Wall Reset', title: /^Reset the wall settings of unit /, command: 'SWDE' },
        {
          group: 'Save TV Wall Settings',
          button: 'FAV 2',
          title: /^Overwrite favourite 2 of unit /,
          command: 'SFAVE 2',
        },
      ];
      for (const { group, button, title, command } of cases) {
        const scope = group ? page.getByRole('group', { name: group, exact: true }) : page;
        const sentBefore = texts(0).length;
        await scope.getByRole('button', { name: button, exact: true }).click();
        const dialog = page.getByRole('alertdialog', { name: title });
        await showsText(dialog.locator('p'), 'This reaches 1 unit.');
        await page.keyboard.press('Escape');
        await dialog.waitFor({ state: 'detached' });
        assert.deepEqual(
          texts(0)
            .slice(sentBefore)
            .filter((t) => /^S/.test(t)),
          [],
          `${button}: nothing sent`,
        );
        const count = countOf(0, command);
        await scope.getByRole('button', { name: button, exact: true }).click();
        await dialog.getByRole('button', { name: /^(Reset|Overwrite)$/ }).click();
        await waitForText(0, command, { count: count + 1 });
      }
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });
});

describe('restore', () => {
  test('shows per member what would change before anything is sent', limit, async () => {
    const backup = await api('GET', '/api/v1/walls/lobby/backup');
    assert.equal(backup.status, 200, backup.text);
    // The file holds another brightness for the first member only.
    const file = backup.json;
    const first = file.units.find((u) => u.mac === unitMac(0));
    const other = Number(first.values['brightness.A']) === 12 ? 13 : 12;
    const now = first.values['brightness.A'];
    first.values['brightness.A'] = other;
    const { context, page } = await signedInPanel(browser, '/#/walls');
    try {
      await page.getByRole('heading', { name: 'Wall lobby', exact: true }).waitFor();
      const restore = page.getByRole('group', { name: 'Restore', exact: true });
      const writes = [];
      page.on('request', (r) => r.method() === 'POST' && writes.push(new URL(r.url()).pathname));
      await restore.getByLabel('Backup file', { exact: true }).setInputFiles({
        name: 'lobby-backup.json',
        mimeType: 'application/json',
        buffer: Buffer.from(JSON.stringify(file)),
      });
      await restore.getByRole('button', { name: 'Restore', exact: true }).click();
      const dialog = page.getByRole('alertdialog', { name: 'Restore lobby from the file?', exact: true });
      await showsText(dialog.locator('p').first(), 'This reaches 3 units.');
      const preview = await dialog
        .locator('.restore-preview section')
        .evaluateAll((sections) => sections.map((s) => [s.dataset.mac, s.querySelector('ul, p').textContent]));
      assert.deepEqual(preview, [
        [unitMac(0), `brightness.A: ${now} → ${other}`],
        [unitMac(1), 'Nothing changes'],
        [unitMac(2), 'Nothing changes'],
      ]);
      await dialog.getByRole('button', { name: 'Cancel', exact: true }).click();
      assert.deepEqual(writes, [], 'nothing sent while cancelled');
      const count = countOf(0, `SBRI 1 ${other}`);
      await restore.getByRole('button', { name: 'Restore', exact: true }).click();
      await dialog.getByRole('button', { name: 'Restore', exact: true }).click();
      await waitForText(0, `SBRI 1 ${other}`, { count: count + 1 });
      assert.deepEqual(writes, ['/api/v1/walls/lobby/restore']);
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });
});

describe('undo', () => {
  test('a settings write offers Undo, which sends the value read before it, then goes', limit, async () => {
    const { context, page } = await signedInPanel(browser, `/#/unit/${unitMac(1)}`);
    try {
      const input = page.getByLabel('Brightness OUT A', { exact: true });
      const group = page.getByRole('group', { name: 'Brightness', exact: true });
      const before = await eventually(async () => (await input.inputValue()) || null, { what: 'a value shown' });
      const other = before === '20' ? '21' : '20';
      const sent = countOf(1, `SBRI 1 ${other}`);
      await input.fill(other);
      await input.press('Enter');
      await waitForText(1, `SBRI 1 ${other}`, { count: sent + 1 });
      const undo = group.getByRole('button', { name: 'Undo', exact: true });
      const count = countOf(1, `SBRI 1 ${before}`);
      await undo.click();
      await waitForText(1, `SBRI 1 ${before}`, { count: count + 1 });
      await showsText(resultOf(group), 'ok');
      assert.equal(await undo.count(), 0, 'Undo is used once');

      // Offered again after the next write, it goes by itself after ten seconds.
      await input.fill(other);
      await input.press('Enter');
      await undo.waitFor();
      await undo.waitFor({ state: 'detached', timeout: 15000 });
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });
});
