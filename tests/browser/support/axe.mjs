// axe-core on a page of the panel: no serious or critical violations, in the light and
// the dark colour scheme. The panel's Content-Security-Policy refuses inline scripts, and
// page.addScriptTag({path}) adds axe as one, so axe's source is evaluated through the
// DevTools protocol instead (page.evaluate), which the policy does not govern; the page
// keeps its policy for everything else it does.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

async function violations(page) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.evaluate(axeSource);
  return page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations
      .filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => `${v.impact} ${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`);
  });
}

// Checks the page as it is now in each of `colorSchemes`, then leaves it in the first.
export async function checkAxe(page, { colorSchemes = ['light', 'dark'] } = {}) {
  const found = [];
  for (const colorScheme of colorSchemes) {
    await page.emulateMedia({ colorScheme });
    found.push(...(await violations(page)).map((v) => `[${colorScheme}] ${v}`));
  }
  await page.emulateMedia({ colorScheme: colorSchemes[0] });
  assert.deepEqual(found, [], `axe-core on ${page.url()}:\n${found.join('\n')}`);
}
