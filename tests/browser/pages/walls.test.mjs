// The walls page: a setting sent to a wall reaches every member, and the page lists each
// member's own result, a member that is down included.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { api, launchBrowser, stopUnit, texts, unitMac, waitForText } from '../support/index.mjs';
import { resultOf, signedInPanel } from './panel.mjs';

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

describe('the walls page', () => {
  test('a preset for the wall reaches every member and shows each member\'s result', limit, async () => {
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
      const items = await presets.locator('ul.member-results li').evaluateAll((lis) =>
        lis.map((li) => [li.dataset.mac, li.textContent]));
      assert.deepEqual(items.map(([mac]) => mac), members.map(unitMac), caption);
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
});
