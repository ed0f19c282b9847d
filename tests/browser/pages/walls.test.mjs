// The walls page: a setting sent to a wall reaches every member, and the page says how
// many confirmed and lists those that did not, a member that is down; a name in use is
// refused before anything is sent; the focus and each form's result outlast the page's
// rebuilding; a wall with a layout is drawn as its screens, the layout edited by keyboard;
// a scene saved from the page holds the members' settings and is recalled to them.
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
      const confirmed = down === null ? 3 : 2;
      await showsText(presets.locator('.member-title'), `Preset ${caption}: ${confirmed} of 3 confirmed`);
      // Only the members that did not confirm are listed, each with why.
      const items = await presets
        .locator('ul.member-results li')
        .evaluateAll((lis) => lis.map((li) => [li.dataset.mac, li.textContent]));
      assert.deepEqual(
        items.map(([mac]) => mac),
        down === null ? [] : [unitMac(down)],
        caption,
      );
      for (const [mac, text] of items) assert.match(text, new RegExp(`^${mac}: failed: .+`));
      for (const unit of members.filter((u) => u !== down)) {
        await waitForText(unit, command, { count: counts[unit] + 1 });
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
      await group('Delete').getByRole('button', { name: 'Delete wall', exact: true }).focus();
      await page.keyboard.press('Enter');
      const dialog = page.getByRole('alertdialog', { name: 'Delete the wall annex?', exact: true });
      await dialog.getByRole('button', { name: 'Delete', exact: true }).click();
      await page.getByRole('heading', { name: 'Wall foyer', exact: true }).waitFor();
      // The form went with its wall: the page's heading takes the focus.
      await eventually(() => hasFocus(page.getByRole('heading', { name: 'Walls', exact: true })), {
        what: 'the focus on the heading after Delete',
      });
      assert.deepEqual(page.errors, []);
    },
  );

  test('a wall with a layout is drawn as its screens, and its layout is edited by keyboard', limit, async () => {
    const [first, second] = [unitMac(0), unitMac(1)];
    const put = await api('PUT', '/api/v1/walls/stage', {
      units: [first, second],
      layout: { rows: 1, columns: 2, cells: [second, first] },
    });
    assert.equal(put.status, 200, put.text);
    await page.goto('/#/units');
    await page.goto('/#/walls');
    await page
      .getByRole('table', { name: 'Walls', exact: true })
      .getByRole('button', { name: 'stage', exact: true })
      .click();
    await page.getByRole('heading', { name: 'Wall stage', exact: true }).waitFor();
    const cells = () =>
      page.locator('.wall-grid a.cell').evaluateAll((links) => links.map((a) => [a.dataset.mac, a.dataset.online]));
    await eventually(async () => (await cells()).length === 2, { what: 'the grid of two cells' });
    assert.deepEqual(await cells(), [
      [second, 'true'],
      [first, 'true'],
    ]);
    assert.match(await page.locator('.wall-grid a.cell').first().textContent(), /online, (on|off), row 1, column 1$/);

    // Two rows of one column, the first unit on top: every step from the keyboard.
    const layout = group('Layout');
    await layout.getByLabel('Rows', { exact: true }).focus();
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Tab');
    await page.keyboard.press('ArrowUp');
    await layout.getByLabel('Row 2, column 1', { exact: true }).waitFor();
    await layout.getByLabel('Row 1, column 1', { exact: true }).focus();
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('Tab');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    await layout.getByRole('button', { name: 'Save layout', exact: true }).focus();
    await page.keyboard.press('Enter');
    await showsText(resultOf(group('Layout')), 'ok');
    const stored = (await api('GET', '/api/v1/walls')).json.find((w) => w.name === 'stage');
    assert.deepEqual(stored.layout, { rows: 2, columns: 1, cells: [first, second] });
    assert.deepEqual(
      (await cells()).map(([mac]) => mac),
      [first, second],
    );

    // A cell opens its unit.
    await page.locator('.wall-grid a.cell').first().focus();
    await page.keyboard.press('Enter');
    await eventually(() => decodeURIComponent(new URL(page.url()).hash) === `#/unit/${first}`, {
      what: 'the unit page',
    });
    assert.deepEqual(page.errors, []);
  });

  test("a scene saved from the page holds the members' settings and is recalled to them", limit, async () => {
    const unit = 0;
    const brightness = async (value) => {
      const sent = await api('POST', `/api/v1/units/${unitMac(unit)}/settings`, {
        settings: [`brightness.A=${value}`],
      });
      assert.equal(sent.status, 200, sent.text);
    };
    await brightness(33);
    await page.goto('/#/units');
    await page.goto('/#/walls');
    await page
      .getByRole('table', { name: 'Walls', exact: true })
      .getByRole('button', { name: 'stage', exact: true })
      .click();
    const scenes = page.getByRole('region', { name: 'Scenes', exact: true });
    await scenes.getByLabel('Scene name', { exact: true }).fill('evening');
    await scenes.getByRole('button', { name: 'Save current as scene…', exact: true }).click();
    await showsText(scenes.locator('output.result'), 'ok');
    await scenes.locator('li[data-scene="evening"]').waitFor();
    const scene = (await api('GET', '/api/v1/walls/stage/scenes/evening')).json;
    assert.ok(scene.settings[unitMac(unit)].includes('brightness.A=33'), JSON.stringify(scene));

    await brightness(44);
    const count = countOf(unit, 'SBRI 1 33');
    await scenes.getByRole('button', { name: 'Recall evening', exact: true }).click();
    const dialog = page.getByRole('alertdialog', { name: 'Recall the scene evening on the wall stage?', exact: true });
    await showsText(dialog.locator('p'), 'This reaches 2 units.');
    await dialog.getByRole('button', { name: 'Recall', exact: true }).click();
    await showsText(scenes.locator('.member-title'), 'Recall evening: 2 of 2 confirmed');
    await waitForText(unit, 'SBRI 1 33', { count: count + 1 });

    // The name in use is replaced only when the operator says so.
    await scenes.getByLabel('Scene name', { exact: true }).fill('evening');
    await scenes.getByRole('button', { name: 'Save current as scene…', exact: true }).click();
    const replace = page.getByRole('alertdialog', { name: 'Replace the scene evening?', exact: true });
    await replace.getByRole('button', { name: 'Cancel', exact: true }).click();
    await showsText(scenes.locator('output.result'), 'failed: not replaced');

    await scenes.getByRole('button', { name: 'Delete evening', exact: true }).click();
    await page
      .getByRole('alertdialog', { name: 'Delete the scene evening?' })
      .getByRole('button', { name: 'Delete' })
      .click();
    await scenes.locator('li[data-scene="evening"]').waitFor({ state: 'detached' });
    assert.deepEqual(page.errors, []);
  });
});
