// The private lab of the browser tests, inside the network namespace: wallsim units, one
// process per unit so that a test can take a single unit down, and mosaicore-server on a
// data folder that outlives it. Every process is started detached with its pid in a file
// of the work folder, so that `tests/browser/run` stops whatever a test left running.
// The state the tests read (address, tokens, units) is the work folder's lab.json.
//
// As a program (used by tests/browser/run):
//   node lab.mjs up BIN_FOLDER UNITS   start the units and the server, make the tokens
//   node lab.mjs ensure                every unit and the server (without clock offset) up,
//                                      no walls or schedules left from an earlier file
//   node lab.mjs down                  stop everything
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, openSync, closeSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { pathToFileURL } from 'node:url';

export const work = process.env.MOSAICORE_BROWSER_WORK ?? '';
const labFile = () => join(work, 'lab.json');
const serverAddress = '127.0.0.1:8420';
// The wallsim processes end by themselves after this, should nothing stop them.
const unitLifetimeMs = 30 * 60 * 1000;
const readyGuardMs = 20000;

export function lab() {
  if (!work) throw new Error('MOSAICORE_BROWSER_WORK is not set: run the tests through tests/browser/run');
  return JSON.parse(readFileSync(labFile(), 'utf8'));
}

// Unit i as wallsim numbers its default units: MAC 02:00:00:00:00:<i+1>, address 10.77.0.(11+i).
export function unitMac(i) {
  return `02:00:00:00:00:${(i + 1).toString(16).padStart(2, '0').toUpperCase()}`;
}
export function unitAddress(i) {
  return `10.77.0.${11 + i}`;
}

// Lets time pass until check() gives something truthy, trying every `intervalMs`; that
// value, or an Error naming `what` after `timeoutMs`.
export async function eventually(check, { timeoutMs = 20000, intervalMs = 100, what = 'the condition' } = {}) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`${what} did not come within ${timeoutMs} ms`);
    await sleep(intervalMs);
  }
}

const pidFile = (name) => join(work, `${name}.pid`);

function running(name) {
  if (!existsSync(pidFile(name))) return false;
  const pid = Number(readFileSync(pidFile(name), 'utf8'));
  try {
    // A zombie has ended; its parent has just not read its status yet.
    return !/^\d+ \(.*\) Z/.test(readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return false;
  }
}

// Starts `exe` detached, its output in <name>.out, its pid in <name>.pid.
function launch(name, exe, args) {
  const out = openSync(join(work, `${name}.out`), 'a');
  const child = spawn(exe, args, { detached: true, stdio: ['ignore', out, out] });
  closeSync(out);
  child.unref();
  writeFileSync(pidFile(name), String(child.pid));
  return child;
}

async function stop(name) {
  if (!existsSync(pidFile(name))) return;
  const pid = Number(readFileSync(pidFile(name), 'utf8'));
  try {
    process.kill(pid, 'SIGTERM');
    await eventually(() => !running(name), { timeoutMs: 10000, intervalMs: 50, what: `the end of ${name}` });
  } catch {
    try {
      process.kill(pid, 'SIGKILL');
    } catch {
      /* gone already */
    }
  }
  rmSync(pidFile(name), { force: true });
}

const unitName = (i) => `wallsim-${i}`;

// The log wallsim keeps for unit i: "<ms> <unit> <channel> <text>" per line (its unit
// number is always 0, as each process holds one unit).
export function unitLogPath(i) {
  return join(work, `${unitName(i)}.log`);
}

// Starts unit i (again), with `faults` and `state` as in wallsim's unit file, and waits
// until it says it is ready.
export async function startUnit(i, { faults, state } = {}) {
  const { bin } = lab();
  const unit = { mac: unitMac(i), ip: unitAddress(i) };
  if (faults) unit.faults = faults;
  if (state) unit.state = state;
  const config = join(work, `${unitName(i)}.json`);
  writeFileSync(config, JSON.stringify({ units: [unit] }));
  const outFile = join(work, `${unitName(i)}.out`);
  const before = existsSync(outFile) ? readFileSync(outFile, 'utf8').length : 0;
  launch(unitName(i), join(bin, 'wallsim'), [
    '--config',
    config,
    '--log',
    unitLogPath(i),
    '--duration-ms',
    String(unitLifetimeMs),
  ]);
  await eventually(() => readFileSync(outFile, 'utf8').slice(before).includes('wallsim: ready\n'), {
    timeoutMs: readyGuardMs,
    intervalMs: 50,
    what: `wallsim unit ${i}`,
  });
}

// Takes unit i off the network: its process ends and closes its links.
export async function stopUnit(i) {
  await stop(unitName(i));
}

export function serverUrl() {
  return `http://${serverAddress}`;
}

// The API with the full token (bearer), for setting up and checking what a page did.
export async function api(method, path, body) {
  const response = await fetch(serverUrl() + path, {
    method,
    headers: { Authorization: `Bearer ${lab().token}`, ...(body ? { 'Content-Type': 'application/json' } : {}) },
    body: body ? JSON.stringify(body) : undefined,
  });
  const text = await response.text();
  let json = null;
  try {
    json = JSON.parse(text);
  } catch {
    /* not JSON */
  }
  return { status: response.status, json, text, headers: response.headers };
}

async function healthy() {
  try {
    return (await fetch(serverUrl() + '/healthz')).status === 200;
  } catch {
    return false;
  }
}

// Starts mosaicore-server (again) on the lab's data folder; `clockOffsetS` shifts the
// clock its schedules run by (the test-only option). Waits for its health check.
export async function startServer({ clockOffsetS = 0 } = {}) {
  const state = lab();
  await stop('server');
  const args = [
    '--data',
    join(work, 'data'),
    '--listen',
    serverAddress,
    '--poll-interval',
    '1',
    '--discovery-interval',
    '10',
  ];
  if (clockOffsetS) args.push('--test-clock-offset', String(clockOffsetS));
  launch('server', join(state.bin, 'mosaicore-server'), args);
  writeFileSync(labFile(), JSON.stringify({ ...state, clockOffsetS }, null, 2));
  await eventually(
    async () => {
      if (!running('server'))
        throw new Error(`mosaicore-server ended: ${readFileSync(join(work, 'server.out'), 'utf8')}`);
      return healthy();
    },
    { timeoutMs: readyGuardMs, intervalMs: 100, what: 'the health check of mosaicore-server' },
  );
}

// A clock offset that puts the server's next full minute `seconds` from now, so that a
// schedule at that minute comes due within a test's time.
export function clockOffsetForMinuteIn(seconds) {
  const intoMinute = (Date.now() / 1000) % 60;
  return Math.round((((60 - seconds - intoMinute) % 60) + 60) % 60);
}

// The server's clock as its schedules see it (with the offset it was started with).
export function serverTime() {
  return new Date(Date.now() + lab().clockOffsetS * 1000);
}

export async function stopServer() {
  await stop('server');
}

// The units as GET /api/v1/units shows them; online ones have their values read.
export async function onlineUnits() {
  const { json } = await api('GET', '/api/v1/units').catch(() => ({ json: [] }));
  return (json ?? []).filter((unit) => unit.online && unit.values && 'power' in unit.values);
}

export async function waitUnitsOnline() {
  const { units } = lab();
  await eventually(async () => (await onlineUnits()).length >= units.length, {
    timeoutMs: 40000,
    intervalMs: 200,
    what: `${units.length} units online`,
  });
}

function addToken(bin, name, readOnly) {
  const args = ['token', 'add', name, '--data', join(work, 'data'), ...(readOnly ? ['--read-only'] : [])];
  const result = spawnSync(join(bin, 'mosaicore-server'), args, { encoding: 'utf8', timeout: 30000 });
  // The token is the one line of its output without a blank.
  const token = (result.stdout ?? '')
    .split('\n')
    .map((l) => l.trim())
    .find((l) => l && !l.includes(' '));
  if (result.status !== 0 || !token) throw new Error(`token add ${name} failed: ${result.stderr}`);
  return token;
}

async function up(bin, count) {
  mkdirSync(join(work, 'data'), { recursive: true });
  const units = Array.from({ length: count }, (_, i) => ({ mac: unitMac(i), address: unitAddress(i) }));
  writeFileSync(
    labFile(),
    JSON.stringify(
      {
        bin,
        url: serverUrl(),
        units,
        token: addToken(bin, 'browser', false),
        tokenName: 'browser',
        readerToken: addToken(bin, 'viewer', true),
        readerTokenName: 'viewer',
        clockOffsetS: 0,
      },
      null,
      2,
    ),
  );
  for (let i = 0; i < count; ++i) await startUnit(i);
  await startServer();
  await waitUnitsOnline();
}

async function ensure() {
  const state = lab();
  for (let i = 0; i < state.units.length; ++i) if (!running(unitName(i))) await startUnit(i);
  if (!running('server') || state.clockOffsetS) await startServer();
  for (const area of ['schedules', 'walls']) {
    for (const { name } of (await api('GET', `/api/v1/${area}`)).json) {
      await api('DELETE', `/api/v1/${area}/${encodeURIComponent(name)}`);
    }
  }
  await waitUnitsOnline();
}

async function down() {
  const state = existsSync(labFile()) ? lab() : { units: [] };
  await stop('server');
  for (let i = 0; i < state.units.length; ++i) await stop(unitName(i));
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? '').href) {
  const [command, ...rest] = process.argv.slice(2);
  const commands = { up: () => up(rest[0], Number(rest[1] ?? 4)), ensure, down };
  if (!commands[command]) {
    console.error('usage: node lab.mjs up BIN_FOLDER UNITS | ensure | down');
    process.exit(2);
  }
  commands[command]().catch((error) => {
    console.error(`lab ${command}: ${error.message}`);
    process.exit(1);
  });
}
