// The session as a browser lives it, below the panel's DOM: the security headers of the
// panel's files and what the browser makes of them (the app manifest read without a
// token, no inline script, no framing by
// another site), sign-in through the page's own origin into an HttpOnly, SameSite=Strict
// cookie, writes with that cookie refused without X-Requested-With, requests from
// another origin refused though the browser sends the cookie along, and sign-out ending
// the stream.
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { after, before, describe, test } from 'node:test';

import { api, eventually, lab, launchBrowser, openPanel, serverUrl, texts, unitMac } from './support/index.mjs';

const policy =
  "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data:; " +
  "connect-src 'self'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'";
const panelHeaders = {
  'content-security-policy': policy,
  'x-frame-options': 'DENY',
  'x-content-type-options': 'nosniff',
  'referrer-policy': 'same-origin',
  'cache-control': 'no-cache',
};

// A request made by the page itself with fetch (so with its cookie, Origin and Referer).
function pageFetch(page, method, path, { body, headers = { 'X-Requested-With': 'mosaicore-panel' } } = {}) {
  return page.evaluate(
    async ({ method, path, body, headers }) => {
      const response = await fetch(path, {
        method,
        credentials: 'same-origin',
        headers: body === undefined ? headers : { ...headers, 'Content-Type': 'application/json' },
        body: body === undefined ? undefined : JSON.stringify(body),
      });
      const text = await response.text();
      let json = null;
      try {
        json = JSON.parse(text);
      } catch {
        /* not JSON */
      }
      return { status: response.status, json, text };
    },
    { method, path, body, headers },
  );
}

const signInByFetch = (page, token = lab().token) => pageFetch(page, 'POST', '/api/v1/session', { body: { token } });

// Opens a WebSocket to the stream from the page; resolves with the first message's type,
// with "closed" when the socket closes first, or "silent" when neither came in 5 s.
function openStream(page, url = '/api/v1/stream') {
  return page.evaluate(
    (url) =>
      new Promise((resolve) => {
        const socket = new WebSocket(new URL(url, location.href.replace(/^http/, 'ws')));
        window.stream = socket;
        window.streamClosed = false;
        socket.addEventListener('close', () => {
          window.streamClosed = true;
          resolve('closed');
        });
        socket.addEventListener('message', (event) => resolve(JSON.parse(event.data).type), { once: true });
        setTimeout(() => resolve('silent'), 5000);
      }),
    url,
  );
}

// A test that hangs (a promise in the page that never settles) fails instead.
const limit = { timeout: 60000 };
let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

describe('the panel files', () => {
  test('the page and its script carry the security headers and their content types', limit, async () => {
    const { context, response } = await openPanel(browser, '/');
    try {
      assert.equal(response.status(), 200);
      const headers = response.headers();
      assert.equal(headers['content-type'], 'text/html; charset=utf-8');
      for (const [name, value] of Object.entries(panelHeaders)) assert.equal(headers[name], value, name);
      const script = await fetch(`${serverUrl()}/panel/app.js`);
      assert.equal(script.status, 200);
      assert.equal(script.headers.get('content-type'), 'text/javascript; charset=utf-8');
      assert.equal(script.headers.get('content-security-policy'), policy);
    } finally {
      await context.close();
    }
  });

  test('the web app manifest and its icons come without a token, under the policy', limit, async () => {
    const { context, page } = await openPanel(browser, '/');
    try {
      // Chromium reads the manifest as a tablet pinning the page would, policy and all.
      const cdp = await context.newCDPSession(page);
      const { url, errors, data } = await cdp.send('Page.getAppManifest');
      assert.equal(url, `${serverUrl()}/panel/manifest.webmanifest`);
      assert.deepEqual(errors, []);
      const manifest = JSON.parse(data);
      assert.equal(manifest.display, 'standalone');
      const files = [
        ['/panel/manifest.webmanifest', 'application/manifest+json'],
        ...manifest.icons.map((i) => [i.src, i.type]),
      ];
      for (const [path, type] of files) {
        const answer = await fetch(serverUrl() + path);
        assert.equal(answer.status, 200, path);
        assert.equal(answer.headers.get('content-type'), type, path);
      }
      assert.ok(
        manifest.icons.some((i) => i.sizes === '512x512'),
        'a 512 px icon',
      );
    } finally {
      await context.close();
    }
  });

  test('the browser runs no inline script on the page', limit, async () => {
    const { context, page } = await openPanel(browser, '/');
    try {
      const directive = await page.evaluate(
        () =>
          new Promise((resolve) => {
            document.addEventListener('securitypolicyviolation', (e) => resolve(e.effectiveDirective), { once: true });
            setTimeout(() => resolve('no violation'), 3000);
            const script = document.createElement('script');
            script.textContent = 'window.inlineRan = true;';
            document.head.append(script);
          }),
      );
      assert.equal(directive, 'script-src-elem');
      assert.equal(await page.evaluate(() => window.inlineRan), undefined);
    } finally {
      await context.close();
    }
  });
});

describe('another site', () => {
  // A page of another origin (another port on loopback: the same site, so the browser
  // sends a SameSite=Strict cookie along, and only the Origin rule stands in the way).
  let foreign, foreignUrl;
  before(async () => {
    foreign = createServer((request, response) => {
      response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
      response.end(`<!doctype html><title>elsewhere</title><iframe src="${serverUrl()}/"></iframe>`);
    });
    await new Promise((resolve) => foreign.listen(0, '127.0.0.1', resolve));
    foreignUrl = `http://127.0.0.1:${foreign.address().port}/`;
  });
  after(() => foreign?.close());

  test('cannot frame the panel', limit, async () => {
    const { context, page } = await openPanel(browser, foreignUrl);
    try {
      const frame = page.frames().find((f) => f !== page.mainFrame());
      assert.ok(frame, 'the iframe is there');
      await page.waitForLoadState('load');
      assert.notEqual(frame.url(), `${serverUrl()}/`, 'the frame shows an error page, not the panel');
      assert.equal(await frame.locator('script[src="/panel/app.js"]').count(), 0);
    } finally {
      await context.close();
    }
  });

  test('cannot sign the browser in under a token of its choosing', limit, async () => {
    const { context, page } = await openPanel(browser, foreignUrl);
    try {
      // The browser sends this page's Origin with the post, and takes a cookie set by an
      // answer it may not read.
      await page.evaluate(
        async ({ url, token }) => {
          await fetch(url, {
            method: 'POST',
            mode: 'no-cors',
            credentials: 'include',
            body: JSON.stringify({ token }),
          });
        },
        { url: `${serverUrl()}/api/v1/session`, token: lab().token },
      );
      const cookies = await context.cookies(serverUrl());
      assert.deepEqual(
        cookies.filter((c) => c.name === 'mosaicore_session'),
        [],
      );
    } finally {
      await context.close();
    }
  });

  test('is refused with the signed-in cookie: a form post, a fetch and the stream', limit, async () => {
    const { context, page } = await openPanel(browser, '/');
    try {
      assert.equal((await signInByFetch(page)).status, 200);
      const foreignPage = await context.newPage();
      await foreignPage.goto(foreignUrl);
      const target = `${serverUrl()}/api/v1/units/${unitMac(0)}/settings`;
      const before = texts(0).length;

      // A form cannot send X-Requested-With, and its Origin is not the server's.
      await foreignPage.evaluate((target) => {
        const form = Object.assign(document.createElement('form'), {
          method: 'post',
          action: target,
          enctype: 'text/plain',
        });
        form.append(
          Object.assign(document.createElement('input'), {
            type: 'hidden',
            name: '{"settings": ["osd-display=off"], "x": "',
            value: '"}',
          }),
        );
        form.append(Object.assign(document.createElement('button'), { type: 'submit', textContent: 'Send' }));
        document.body.append(form);
      }, target);
      const [answer] = await Promise.all([
        foreignPage.waitForResponse(target),
        foreignPage.getByRole('button', { name: 'Send' }).click(),
      ]);
      assert.equal(answer.status(), 403);
      await foreignPage.goto(foreignUrl);

      // A fetch with the header needs the server's consent (a preflight), which it never gives.
      const fetched = await foreignPage.evaluate(async (target) => {
        try {
          const response = await fetch(target, {
            method: 'POST',
            credentials: 'include',
            body: '{"settings": ["osd-display=off"]}',
            headers: { 'X-Requested-With': 'mosaicore-panel', 'Content-Type': 'application/json' },
          });
          return `answered ${response.status}`;
        } catch {
          return 'refused';
        }
      }, target);
      assert.equal(fetched, 'refused');
      assert.equal(await openStream(foreignPage, `${serverUrl()}/api/v1/stream`), 'closed');
      assert.deepEqual(
        texts(0)
          .slice(before)
          .filter((t) => t.startsWith('SOSD')),
        [],
      );
    } finally {
      await context.close();
    }
  });
});

describe('the session cookie', () => {
  test('sign-in through the page gives an HttpOnly, SameSite=Strict cookie the API takes', limit, async () => {
    const { context, page } = await openPanel(browser, '/');
    try {
      const wrong = await signInByFetch(page, 'not-a-token');
      assert.equal(wrong.status, 401);
      const signedIn = await signInByFetch(page);
      assert.equal(signedIn.status, 200, signedIn.text);
      assert.equal(signedIn.json.token, lab().tokenName);
      assert.equal(signedIn.json.read_only, false);
      const hours = (Date.parse(signedIn.json.expires) - Date.now()) / 3600e3;
      assert.ok(hours > 11.9 && hours <= 12, `expires in ${hours} h`);

      const [cookie, ...others] = await context.cookies();
      assert.deepEqual(others, []);
      assert.equal(cookie.name, 'mosaicore_session');
      assert.equal(cookie.httpOnly, true);
      assert.equal(cookie.sameSite, 'Strict');
      assert.equal(cookie.path, '/');
      assert.equal(await page.evaluate(() => document.cookie), '');

      assert.equal((await pageFetch(page, 'GET', '/api/v1/session')).json.token, lab().tokenName);
      const units = await pageFetch(page, 'GET', '/api/v1/units');
      assert.equal(units.status, 200);
      assert.equal(units.json.length, lab().units.length);
    } finally {
      await context.close();
    }
  });

  test('a write with the cookie needs X-Requested-With; a read-only token stays read-only', limit, async () => {
    const wall = { units: [unitMac(0)] };
    const cases = [
      { token: lab().token, headers: {}, status: 403, error: /X-Requested-With/ },
      { token: lab().token, headers: { 'X-Requested-With': 'mosaicore-panel' }, status: 200 },
      { token: lab().readerToken, headers: { 'X-Requested-With': 'mosaicore-panel' }, status: 403 },
    ];
    for (const { token, headers, status, error } of cases) {
      const { context, page } = await openPanel(browser, '/');
      try {
        assert.equal((await signInByFetch(page, token)).status, 200);
        const answer = await pageFetch(page, 'PUT', '/api/v1/walls/cookie-check', { body: wall, headers });
        const label = `${token === lab().token ? 'full' : 'read-only'} token with ${JSON.stringify(headers)}`;
        assert.equal(answer.status, status, `${label}: ${answer.text}`);
        if (error) assert.match(answer.json.error, error, label);
        const stored = (await api('GET', '/api/v1/walls')).json.some((w) => w.name === 'cookie-check');
        assert.equal(stored, status === 200, label);
        await api('DELETE', '/api/v1/walls/cookie-check');
      } finally {
        await context.close();
      }
    }
  });

  test('signing out ends the session and closes its stream', limit, async () => {
    const { context, page } = await openPanel(browser, '/');
    try {
      assert.equal((await signInByFetch(page)).status, 200);
      assert.equal(await openStream(page), 'snapshot');
      const out = await pageFetch(page, 'DELETE', '/api/v1/session');
      assert.equal(out.status, 204);
      await eventually(() => page.evaluate(() => window.streamClosed), { timeoutMs: 5000, what: 'the stream closing' });
      assert.deepEqual(await context.cookies(), []);
      assert.equal((await pageFetch(page, 'GET', '/api/v1/session')).status, 401);
      assert.equal((await pageFetch(page, 'GET', '/api/v1/units')).status, 401);
      assert.equal(await openStream(page), 'closed');
    } finally {
      await context.close();
    }
  });
});
