// The page of one unit: a preset button and a typed picture value reach the unit (its
// wallsim log) and their result shows next to the control; a value out of range is
// refused in the page, next to its field, with nothing sent; a typed value goes out
// whenever it differs from the last one sent; a list stepped through with the keyboard
// sends only the value chosen, the resolution once confirmed in the page's dialog.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { api, eventually, launchBrowser, texts, unitMac, waitForText } from '../support/index.mjs';
import { messageOf, resultOf, settingsCalls, showsText, signedInPanel } from './panel.mjs';

const limit = { timeout: 60000 };
const unit = 0;
let browser, context, page, calls;
before(async () => {
  browser = await launchBrowser();
  ({ context, page } = await signedInPanel(browser, `/#/unit/${unitMac(unit)}`));
  calls = settingsCalls(page);
  await page.getByRole('heading', { level: 1, name: unitMac(unit) }).waitFor();
});
after(async () => {
  await context?.close();
  await browser?.close();
});

const countOf = (text) => texts(unit).filter((t) => t === text).length;
// Waits until the control shows a value the stream told, and answers it.
const shownValue = (control) => eventually(async () => (await control.inputValue()) || null, { what: 'a value shown' });

describe('the unit page', () => {
  test('a preset button puts its SHOT on the unit and shows "ok" beside the presets', limit, async () => {
    const presets = page.getByRole('group', { name: 'TV Wall Setup', exact: true });
    for (const [caption, number] of [
      ['1x1', 0],
      ['4x3', 10],
      ['6x3', 23],
    ]) {
      const command = `SHOT ${number}`;
      const count = countOf(command);
      await presets.getByRole('button', { name: caption, exact: true }).click();
      await showsText(resultOf(presets), 'ok');
      await waitForText(unit, command, { count: count + 1 });
      await showsText(page.locator('#announcer'), `Preset ${caption}: ok`);
    }
  });

  test('a picture value goes out as typed at Enter, with its result in its row', limit, async () => {
    const cases = [
      { row: 'Brightness', output: 'B', value: '37', command: 'SBRI 2 37' },
      { row: 'Contrast', output: 'A', value: '100', command: 'SCON 1 100' },
      { row: 'Hue', output: 'D', value: '0', command: 'SHUE 4 0' },
    ];
    for (const { row, output, value, command } of cases) {
      const group = page.getByRole('group', { name: row, exact: true });
      const count = countOf(command);
      const input = page.getByLabel(`${row} OUT ${output}`, { exact: true });
      await input.fill(value);
      await input.press('Enter');
      await showsText(resultOf(group), 'ok');
      await waitForText(unit, command, { count: count + 1 });
    }
  });

  test('a value out of range is refused next to its field, and nothing is sent', limit, async () => {
    const refused = [
      { label: 'Brightness OUT B', value: '101', message: 'Please type 0 ~ 100' },
      { label: 'Saturation OUT C', value: '-1', message: 'Please type 0 ~ 100' },
      { label: 'Hue OUT A', value: '5.0', message: 'Please type 0 ~ 100' },
      { label: 'OSD H Offset', value: '21', message: 'Please type 0 ~ 20' },
      { label: 'OSD Gain Correction', value: '11', message: 'Please type 0 ~ 10' },
    ];
    const sentBefore = texts(unit).length;
    const callsBefore = calls.length;
    for (const { label, value, message } of refused) {
      const input = page.getByLabel(label, { exact: true });
      await input.fill(value);
      await input.press('Enter');
      await showsText(await messageOf(page, input), message);
      assert.equal(await input.getAttribute('aria-invalid'), 'true', label);
    }
    // A good value after them goes out alone: had a refused one been sent, it would be
    // on the unit's log or in the page's calls before this one.
    const input = page.getByLabel('Brightness OUT B', { exact: true });
    await input.fill('55');
    await input.press('Enter');
    await showsText(resultOf(page.getByRole('group', { name: 'Brightness', exact: true })), 'ok');
    await waitForText(unit, 'SBRI 2 55');
    assert.equal(await input.getAttribute('aria-invalid'), null);
    await showsText(await messageOf(page, input), '');
    assert.deepEqual(calls.slice(callsBefore), [`POST /api/v1/units/${unitMac(unit)}/settings`]);
    assert.deepEqual(
      texts(unit)
        .slice(sentBefore)
        .filter((t) => /^S/.test(t)),
      ['SBRI 2 55'],
    );
    assert.deepEqual(page.errors, []);
  });

  test('a typed value goes out whenever it differs from the last one sent', limit, async () => {
    const input = page.getByLabel('Brightness OUT C', { exact: true });
    const shown = await shownValue(input);
    const other = shown === '30' ? '31' : '30';
    // Enter sends the new value; typing the old one back and leaving with Tab sends that.
    for (const [value, key] of [
      [other, 'Enter'],
      [shown, 'Tab'],
    ]) {
      const command = `SBRI 3 ${value}`;
      const count = countOf(command);
      await input.fill(value);
      await input.press(key);
      await waitForText(unit, command, { count: count + 1 });
    }
  });

  test('a value told while its field has the focus shows once the field is left unchanged', limit, async () => {
    const input = page.getByLabel('Contrast OUT D', { exact: true });
    const beside = page.getByLabel('Hue OUT D', { exact: true });
    const shown = await shownValue(input);
    await input.focus();
    const told = shown === '40' ? '41' : '40';
    const hue = (await shownValue(beside)) === '7' ? '8' : '7';
    const sent = await api('POST', `/api/v1/units/${unitMac(unit)}/settings`, {
      settings: [`contrast.D=${told}`, `hue.D=${hue}`],
    });
    assert.equal(sent.status, 200, sent.text);
    // The field beside it shows the stream's news; the focused one keeps what it showed.
    await eventually(async () => (await beside.inputValue()) === hue, { what: `Hue OUT D showing ${hue}` });
    assert.equal(await input.inputValue(), shown);
    await input.press('Tab');
    assert.equal(await input.inputValue(), told);
  });

  test('a list stepped through with the arrow keys sends only the value chosen', limit, async () => {
    // The resolution asks first in the page's dialog, naming the unit and the value.
    const lists = [
      { label: 'OSD Display Timeout', command: 'SOSDT', asks: false, commit: 'Enter' },
      { label: 'Output Resolution', command: 'SRES', asks: true, commit: 'Tab' },
    ];
    for (const { label, command, asks, commit } of lists) {
      const list = page.getByLabel(label, { exact: true });
      await shownValue(list);
      const [index, length] = await list.evaluate((s) => [s.selectedIndex, s.options.length]);
      const key = index + 3 < length ? 'ArrowDown' : 'ArrowUp';
      const chosen = await list.evaluate(
        (s, step) => s.options[s.selectedIndex + step].value,
        key === 'ArrowDown' ? 3 : -3,
      );
      const sentBefore = texts(unit).length;
      const count = countOf(`${command} ${chosen}`);
      const callsBefore = calls.length;
      await list.focus();
      for (let i = 0; i < 3; ++i) await list.press(key);
      assert.equal(await list.inputValue(), chosen, label);
      await list.press(commit);
      if (asks) {
        const dialog = page.getByRole('alertdialog', { name: /^Change the resolution of unit .+\?$/ });
        await showsText(dialog.locator('p'), 'This reaches 1 unit.');
        await dialog.getByRole('button', { name: 'Change', exact: true }).click();
      }
      await waitForText(unit, `${command} ${chosen}`, { count: count + 1 });
      await showsText(resultOf(list.locator('xpath=ancestor::fieldset[1]')), 'ok');
      assert.deepEqual(calls.slice(callsBefore), [`POST /api/v1/units/${unitMac(unit)}/settings`], label);
      assert.deepEqual(
        texts(unit)
          .slice(sentBefore)
          .filter((t) => t.startsWith(`${command} `)),
        [`${command} ${chosen}`],
        label,
      );
    }
    assert.deepEqual(page.errors, []);
  });
});
