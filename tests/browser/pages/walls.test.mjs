// The walls page: a setting sent to a wall reaches every member, and the page lists each
// member's own result, a member that is down included; a name in use is refused before
// anything is sent; the focus and each form's result outlast the page's rebuilding.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { api, eventually, launchBrowser, stopUnit, texts, unitMac, waitForText } from '../support/index.mjs';
import { messageOf, resultOf, showsText, signedInPanel } from './panel.mjs';

const limit = { timeout: 60000 };
const members = [0, 1, 2];
let browser, context, page;
before(async () => {
  const put = await api('PUT', '/api/v1/walls/lobby', { units: members.map(unitMac) });
  assert.equal(put.status, 200, put.text);
  browser = await launchBrowser();
  ({ context, page } = await signedInPanel(browser, '/#/walls'));
  await page.getByRole('heading', { name: 'Wall lobby', exact: true }).waitFor();
});
after(async () => {
  await context?.close();
  await browser?.close();
});

const countOf = (unit, text) => texts(unit).filter((t) => t === text).length;
const group = (name) => page.getByRole('group', { name, exact: true });
const hasFocus = (locator) => locator.evaluate((element) => element === document.activeElement);

// The page's calls that change walls, as "METHOD path" texts.
function wallWrites() {
  const calls = [];
  page.on('request', (request) => {
    const path = decodeURIComponent(new URL(request.url()).pathname);
    if (request.method() !== 'GET' && path.startsWith('/api/v1/walls/')) calls.push(`${request.method()} ${path}`);
  });
  return calls;
}

describe('the walls page', () => {
  test("a preset for the wall reaches every member and shows each member's result", limit, async () => {
    // The second time, a member is off the network: its line says why, the others are ok.
    const cases = [
      { caption: '4x2', command: 'SHOT 9', down: null },
      { caption: '3x2', command: 'SHOT 7', down: 2 },
    ];
    const presets = page.getByRole('group', { name: 'TV Wall Setup', exact: true });
    for (const { caption, command, down } of cases) {
      if (down !== null) await stopUnit(down);
      const counts = [0, 1, 2, 3].map((unit) => countOf(unit, command));
      await presets.getByRole('button', { name: caption, exact: true }).click();
      // The output says "sending" from the click until the answer; the members' list is
      // filled with it, beside the control that was used.
      const summary = down === null ? /^ok$/ : new RegExp(`^failed: 1 of 3 units: ${unitMac(down)}: `);
      await resultOf(presets).filter({ hasText: summary }).waitFor();
      const items = await presets
        .locator('ul.member-results li')
        .evaluateAll((lis) => lis.map((li) => [li.dataset.mac, li.textContent]));
      assert.deepEqual(
        items.map(([mac]) => mac),
        members.map(unitMac),
        caption,
      );
      for (const [mac, text] of items) {
        const unit = members.find((u) => unitMac(u) === mac);
        if (unit === down) {
          assert.match(text, new RegExp(`^${mac}: failed: .+`));
        } else {
          assert.equal(text, `${mac}: ok`);
          await waitForText(unit, command, { count: counts[unit] + 1 });
        }
      }
      assert.equal(countOf(3, command), counts[3], 'the unit outside the wall got nothing');
    }
    assert.deepEqual(page.errors, []);
  });

  test('a name in use is refused next to its field, and nothing is sent', limit, async () => {
    // Made after the page read its list: the page asks the server at the moment.
    const put = await api('PUT', '/api/v1/walls/zone', { units: [unitMac(3)] });
    assert.equal(put.status, 200, put.text);
    const writes = wallWrites();
    const cases = [
      { form: 'Create a wall', field: 'Name', button: 'Create' },
      { form: 'Rename', field: 'New name', button: 'Rename' },
    ];
    for (const { form, field, button } of cases) {
      const input = group(form).getByLabel(field, { exact: true });
      await input.fill('zone');
      await group(form).getByRole('button', { name: button, exact: true }).click();
      await showsText(resultOf(group(form)), 'failed: a wall named zone exists');
      await showsText(await messageOf(page, input), 'a wall named zone exists');
      assert.equal(await input.getAttribute('aria-invalid'), 'true', form);
    }
    assert.deepEqual(writes, []);
    const walls = (await api('GET', '/api/v1/walls')).json.map((w) => [w.name, w.units]);
    assert.deepEqual(walls, [
      ['lobby', members.map(unitMac)],
      ['zone', [unitMac(3)]],
    ]);
    await api('DELETE', '/api/v1/walls/zone');
  });

  test('choosing a wall in the list keeps the focus on it', limit, async () => {
    const list = page.getByRole('table', { name: 'Walls', exact: true });
    const lobby = list.getByRole('button', { name: 'lobby', exact: true });
    await lobby.focus();
    await page.keyboard.press('Enter');
    await page.getByRole('heading', { name: 'Wall lobby', exact: true }).waitFor();
    assert.equal(await lobby.getAttribute('aria-pressed'), 'true');
    assert.equal(await hasFocus(lobby), true);
  });

  test(
    'a form used from the keyboard keeps the focus and shows its result after the page is rebuilt',
    limit,
    async () => {
      const cases = [
        { form: 'Members', button: 'Save members', wall: 'lobby' },
        { form: 'Rename', field: 'New name', value: 'foyer', button: 'Rename', wall: 'foyer' },
        { form: 'Create a wall', field: 'Name', value: 'annex', button: 'Create', wall: 'annex' },
      ];
      for (const { form, field, value, button, wall } of cases) {
        if (field) await group(form).getByLabel(field, { exact: true }).fill(value);
        await group(form).getByRole('button', { name: button, exact: true }).focus();
        await page.keyboard.press('Enter');
        await page.getByRole('heading', { name: `Wall ${wall}`, exact: true }).waitFor();
        await showsText(resultOf(group(form)), 'ok');
        assert.equal(await hasFocus(group(form).getByRole('button', { name: button, exact: true })), true, form);
      }
      page.once('dialog', (dialog) => dialog.accept());
      await group('Delete').getByRole('button', { name: 'Delete wall', exact: true }).focus();
      await page.keyboard.press('Enter');
      await page.getByRole('heading', { name: 'Wall foyer', exact: true }).waitFor();
      // The form went with its wall: the page's heading takes the focus.
      await eventually(() => hasFocus(page.getByRole('heading', { name: 'Walls', exact: true })), {
        what: 'the focus on the heading after Delete',
      });
      assert.deepEqual(page.errors, []);
    },
  );
});
