// Debian's Chromium driven by playwright-core (which downloads no browser of its own):
// one headless browser per test file, a fresh context (cookies, storage) per page, and
// the panel's sign-in as an operator does it.
import { chromium } from 'playwright-core';

import { lab, serverUrl } from './lab.mjs';

const chromiumFlags = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

// A browser with a fresh profile (playwright-core makes a temporary user data folder).
export async function launchBrowser() {
  return chromium.launch({
    executablePath: process.env.MOSAICORE_CHROMIUM ?? '/usr/bin/chromium',
    args: chromiumFlags,
    timeout: 30000,
  });
}

// A page of its own context at 1024 x 768 (the tablet), loaded at `path` of the panel
// ("/#/units"); `touch` makes it a phone's (a touch screen, a coarse pointer). Errors the
// page throws are collected in page.errors for a test to check.
export async function openPanel(browser, path = '/', { colorScheme = 'light', viewport, touch = false } = {}) {
  const context = await browser.newContext({
    baseURL: serverUrl(),
    viewport: viewport ?? { width: 1024, height: 768 },
    colorScheme,
    ...(touch ? { hasTouch: true, isMobile: true } : {}),
  });
  context.setDefaultTimeout(15000);
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  const response = await page.goto(path);
  return { context, page, response };
}

// Signs in through the panel's form with the lab's full token (or `token`) and waits
// for the signed-in navigation.
export async function signIn(page, { token = lab().token } = {}) {
  await page.getByLabel('Token', { exact: true }).fill(token);
  await page.getByRole('button', { name: 'Sign in', exact: true }).click();
  await page.getByRole('button', { name: 'Sign out', exact: true }).waitFor();
}
