// The panel's start: the session decides between the sign-in form and the pages.
import {whenUnauthorized} from './api.js';
import {announce} from './announce.js';
import {liveOpen, startLive, stopLive} from './live.js';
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

function showLiveState(open) {
  $('live-state').textContent = open ? 'Live' : 'Reconnecting';
  $('live-state').classList.toggle('down', !open);
}

function sessionEnded() {
  if (signedInNow) signedOut('The session has ended: sign in again.');
}

async function checkSession() {
  const session = await currentSession().catch(() => undefined);
  if (session === null) sessionEnded();
}

function signedIn(session) {
  signedInNow = true;
  $('sign-in').hidden = true;
  $('nav').hidden = false;
  $('page').hidden = false;
  $('who').textContent = session.read_only ? `${session.token} (read only)` : session.token;
  document.body.classList.toggle('read-only', Boolean(session.read_only));
  startLive(checkSession, showLiveState);
  if (!window.location.hash) window.location.hash = '#/units';
  startRouter($('page'), ROUTES);
}

function signedOut(text) {
  signedInNow = false;
  stopLive();
  stopRouter();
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
