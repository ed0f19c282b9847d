// The panel's start: the session decides between the sign-in form and the pages.
import {whenUnauthorized, whenUnreachable} from './api.js';
import {announce} from './announce.js';
import {setTimeZone, timeZone} from './clock.js';
import {listen, liveOpen, liveUnits, reconnectNow, startLive, stopLive} from './live.js';
import {readOnly} from './read-only.js';
import {startRouter, stopRouter} from './router.js';
import {currentSession, signIn, signOut} from './session.js';
import {eventsPage} from './page-events.js';
import {schedulesPage} from './page-schedules.js';
import {unitPage} from './page-unit.js';
import {unitsPage} from './page-units.js';
import {wallsPage} from './page-walls.js';

// A unit's route takes only a MAC address (its colons may come encoded).
const ROUTES = [
  [/^#\/units$/, unitsPage],
  [/^#\/unit\/([0-9A-Fa-f]{2}(?:(?::|%3[Aa])[0-9A-Fa-f]{2}){5})$/, unitPage],
  [/^#\/walls$/, wallsPage],
  [/^#\/events$/, eventsPage],
  [/^#\/schedules$/, schedulesPage],
];

const $ = (id) => document.getElementById(id);
let signedInNow = false;
let stopBadge = () => {};
let probe = 0; // the timer that asks whether an unreachable server is back

const PROBE_MS = 2000;

// The server answers its health check (any answer: it is there).
async function serverThere() {
  try {
    await fetch('/healthz', {cache: 'no-store'});
    return true;
  } catch {
    return false;
  }
}

// The whole page greyed and inert under a banner while the server cannot be reached;
// asked again every PROBE_MS until it answers, then the stream opens at once.
function showReachable(reachable) {
  const was = !document.body.classList.contains('unreachable');
  document.body.classList.toggle('unreachable', !reachable);
  $('unreachable').hidden = reachable;
  $('main').inert = !reachable;
  window.clearTimeout(probe);
  if (reachable) {
    if (!was) announce('The server is back');
    return;
  }
  if (was) announce('The server cannot be reached');
  probe = window.setTimeout(async () => {
    if (await serverThere()) {
      showReachable(true);
      reconnectNow();
    } else {
      showReachable(false);
    }
  }, PROBE_MS);
}

async function checkReachable() {
  if (!(await serverThere())) showReachable(false);
}

function showLiveState(open) {
  $('live-state').textContent = open ? 'Live' : 'Reconnecting';
  $('live-state').classList.toggle('down', !open);
  if (open) showReachable(true);
}

// The number of units offline, beside "Units" in the navigation.
function showOfflineBadge() {
  const offline = [...liveUnits().values()].filter((u) => !u.online).length;
  $('offline-badge').hidden = offline === 0;
  $('offline-badge').textContent = `${offline} offline`;
}

function sessionEnded() {
  if (signedInNow) signedOut('The session has ended: sign in again.');
}

// The stream dropped: the session may have ended, or the server be gone.
async function checkSession() {
  const session = await currentSession().catch(() => undefined);
  if (session === null) sessionEnded();
  else if (session === undefined) checkReachable();
}

function signedIn(session) {
  signedInNow = true;
  $('sign-in').hidden = true;
  $('nav').hidden = false;
  $('page').hidden = false;
  $('who').textContent = session.read_only ? `${session.token} (read only)` : session.token;
  document.body.classList.toggle('read-only', Boolean(session.read_only));
  $('read-only-note').hidden = !session.read_only;
  readOnly($('page'), Boolean(session.read_only));
  setTimeZone(session.time_zone, session.utc_offset_s);
  $('zone').textContent = `Times: ${timeZone()}, 24-hour`;
  stopBadge = listen(showOfflineBadge);
  startLive(checkSession, showLiveState);
  if (!window.location.hash) window.location.hash = '#/units';
  startRouter($('page'), ROUTES);
}

function signedOut(text) {
  signedInNow = false;
  stopBadge();
  stopLive();
  stopRouter();
  readOnly($('page'), false);
  $('read-only-note').hidden = true;
  $('offline-badge').hidden = true;
  showReachable(true);
  $('nav').hidden = true;
  $('page').hidden = true;
  $('sign-in').hidden = false;
  $('who').textContent = '';
  $('sign-in-message').textContent = text || '';
  document.title = 'Sign in · MOSAICORE';
  if (text) announce(text);
  $('token').focus();
}

async function submitSignIn(event) {
  event.preventDefault();
  const input = $('token');
  const token = input.value.trim();
  if (!token) {
    $('sign-in-message').textContent = 'Paste the token first.';
    input.setAttribute('aria-invalid', 'true');
    return;
  }
  try {
    const session = await signIn(token);
    input.value = '';
    input.removeAttribute('aria-invalid');
    $('sign-in-message').textContent = '';
    announce(`Signed in as ${session.token}`);
    signedIn(session);
  } catch (error) {
    input.setAttribute('aria-invalid', 'true');
    $('sign-in-message').textContent = error.message;
    announce(`Sign in failed: ${error.message}`);
  }
}

async function submitSignOut() {
  try {
    await signOut();
  } catch (error) {
    announce(`Sign out failed: ${error.message}`);
    return;
  }
  signedOut();
  announce('Signed out');
}

async function start() {
  $('sign-in-form').addEventListener('submit', submitSignIn);
  $('sign-out').addEventListener('click', submitSignOut);
  whenUnauthorized(sessionEnded);
  whenUnreachable(checkReachable);
  let session = null;
  try {
    session = await currentSession();
  } catch (error) {
    announce(error.message);
  }
  if (session) signedIn(session);
  else signedOut();
  showLiveState(liveOpen());
}

start();
