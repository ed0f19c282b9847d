// Where the controls send: one unit, or every member of a wall at once. Each call answers
// {error, results}: error '' when every unit took it, results one {mac, ok, error} per unit.
// A settings write also answers `undo` when every value it changed was known before it:
// the settings that put each unit back ([{mac, settings}]).
import {api, part} from './api.js';
import {liveUnits} from './live.js';
import {wallMembers} from './walls.js';

// A wall without members has taken nothing: that is no success.
function firstError(results) {
  if (results.length === 0) return 'the wall has no members';
  const failed = results.filter((r) => !r.ok);
  if (failed.length === 0) return '';
  const error = failed[0].error || 'no answer';
  return results.length === 1 ? error : `${failed.length} of ${results.length} units: ${failed[0].mac}: ${error}`;
}

// One call to one unit, as a result of that unit.
async function resultOfUnit(mac, call) {
  try {
    await call();
    return {mac, ok: true};
  } catch (error) {
    return {mac, ok: false, error: error.message};
  }
}

const lineTo = (mac, line) => resultOfUnit(mac, () => api('POST', `/api/v1/units/${part(mac)}/send`, {line}));
const refreshOf = (mac) => resultOfUnit(mac, () => api('POST', `/api/v1/units/${part(mac)}/refresh`));

// `macs` answers the units at the time of the call (a promise for a wall's members).
async function each(macs, call) {
  const results = await Promise.all((await macs()).map(call));
  return {error: firstError(results), results};
}

// A call whose answer lists each unit's result (200 when all took it, 502 otherwise).
export async function resultsOf(call) {
  let results;
  try {
    ({results} = await call);
  } catch (error) {
    results = error.data && error.data.results;
    if (!Array.isArray(results)) throw error;
  }
  return {error: firstError(results), results};
}

// The settings that give each unit back the values it had of `list`'s keys, or null when
// one of them was not known (a preset, a reset: the units do not tell them).
function undoOf(macs, list) {
  const keys = list.map((setting) => setting.split('=')[0]);
  const undo = [];
  for (const mac of macs) {
    const values = (liveUnits().get(mac) || {}).values || {};
    if (!keys.every((key) => key in values)) return null;
    undo.push({mac, settings: keys.map((key) => `${key}=${values[key]}`)});
  }
  return undo.length ? undo : null;
}

const settingsTo = (mac, list) =>
  resultOfUnit(mac, () => api('POST', `/api/v1/units/${part(mac)}/settings`, {settings: list}));

// Sends each unit its own settings of an undo.
export function sendUndo(undo) {
  return each(
    async () => undo.map((u) => u.mac),
    (mac) => settingsTo(mac, undo.find((u) => u.mac === mac).settings),
  );
}

function base(macs, settingsPath, report) {
  return {
    report,
    macs,
    async settings(list) {
      const undo = undoOf(await macs(), list);
      return {...(await resultsOf(api('POST', settingsPath, {settings: list}))), undo};
    },
    line: (text) => each(macs, (mac) => lineTo(mac, text)),
    refresh: () => each(macs, refreshOf),
  };
}

// Units chosen in a list, each sent to on its own, all at once; `macs()` answers them.
export function selectionTarget(macs, report) {
  return {
    report,
    macs,
    async settings(list) {
      const chosen = await macs();
      const undo = undoOf(chosen, list);
      return {
        ...(await each(
          async () => chosen,
          (mac) => settingsTo(mac, list),
        )),
        undo,
      };
    },
    wall: true,
    label: 'the units selected',
  };
}

export function unitTarget(mac, report = () => {}) {
  return {...base(async () => [mac], `/api/v1/units/${part(mac)}/settings`, report), wall: false, label: `unit ${mac}`};
}

// The members are read from the server at each call, so that a line goes to the wall as it
// is then, not as the page first read it; `report(what, results, output)`
// shows each member's result by the output of the control that was used.
export function wallTarget(name, report) {
  return {
    ...base(() => wallMembers(name), `/api/v1/walls/${part(name)}/settings`, report),
    wall: true,
    label: `the wall ${name}`,
  };
}
