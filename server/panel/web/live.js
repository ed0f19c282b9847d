// The one WebSocket of the page: a snapshot of the units, then each unit's change and each
// event, and a word when the walls changed. Opened again with growing pauses while it
// drops and the operator is signed in.

const units = new Map();
const told = new Map(); // when the stream last told each unit (performance.now())
const listeners = new Set();
let socket = null;
let wanted = false;
let pause = 1000;
let timer = 0;
let dropped = () => {};
let stateChanged = () => {};

function notify(message) {
  for (const listener of listeners) listener(message);
}

function take(text) {
  let message;
  try {
    message = JSON.parse(text);
  } catch {
    return;
  }
  if (!message || typeof message !== 'object') return;
  if (message.type === 'snapshot' && Array.isArray(message.units)) {
    units.clear();
    for (const unit of message.units) {
      units.set(unit.mac, unit);
      told.set(unit.mac, performance.now());
    }
  } else if (message.type === 'unit' && message.unit) {
    units.set(message.unit.mac, message.unit);
    told.set(message.unit.mac, performance.now());
  } else if (!(message.type === 'event' && message.event) && message.type !== 'walls') {
    return;
  }
  notify(message);
}

function open() {
  const scheme = window.location.protocol === 'https:' ? 'wss:' : 'ws:';
  const current = new WebSocket(`${scheme}//${window.location.host}/api/v1/stream`);
  socket = current;
  current.addEventListener('open', () => {
    pause = 1000;
    stateChanged(true);
  });
  current.addEventListener('message', (m) => {
    if (typeof m.data === 'string') take(m.data);
  });
  current.addEventListener('close', () => {
    if (socket !== current) return;
    socket = null;
    stateChanged(false);
    if (!wanted) return;
    dropped();
    timer = window.setTimeout(open, pause);
    pause = Math.min(pause * 2, 30000);
  });
}

// `onDropped` runs when the stream drops while wanted (to see whether the session ended);
// `onState(open)` when it opens or closes.
export function startLive(onDropped, onState) {
  dropped = onDropped;
  stateChanged = onState;
  if (wanted) return;
  wanted = true;
  pause = 1000;
  open();
}

export function stopLive() {
  wanted = false;
  window.clearTimeout(timer);
  const current = socket;
  socket = null;
  if (current) current.close();
  units.clear();
  told.clear();
  stateChanged(false);
}

// Every message ({type: 'snapshot'|'unit'|'event'|'walls', ...}) to the listener; answers
// the function that stops it.
export function listen(listener) {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

// The units as the stream last told them, by MAC.
export function liveUnits() {
  return units;
}

// Units read with a GET asked at `asked` (performance.now()), kept where the stream has
// not told anything newer since.
export function mergeUnits(list, asked) {
  for (const unit of list) {
    if ((told.get(unit.mac) ?? -1) < asked) units.set(unit.mac, unit);
  }
}

// Opens the stream at once when it is down and waiting to open again (the server is
// known to be back).
export function reconnectNow() {
  if (!wanted || socket !== null) return;
  window.clearTimeout(timer);
  pause = 1000;
  open();
}

export function liveOpen() {
  return socket !== null && socket.readyState === WebSocket.OPEN;
}
