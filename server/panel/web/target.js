// Where the controls send: one unit, or every member of a wall at once. Each call answers
// {error, results}: error '' when every unit took it, results one {mac, ok, error} per unit.
import {api, part} from './api.js';
import {wallMembers} from './walls.js';

// A wall without members has taken nothing: that is no success.
function firstError(results) {
  if (results.length === 0) return 'the wall has no members';
  const failed = results.filter((r) => !r.ok);
  if (failed.length === 0) return '';
  const error = failed[0].error || 'no answer';
  return results.length === 1 ? error : `${failed.length} of ${results.length} units: ${failed[0].mac}: ${error}`;
}

// One line to one unit, as a result of that unit.
async function lineTo(mac, line) {
  try {
    await api('POST', `/api/v1/units/${part(mac)}/send`, {line});
    return {mac, ok: true};
  } catch (error) {
    return {mac, ok: false, error: error.message};
  }
}

async function refreshOf(mac) {
  try {
    await api('POST', `/api/v1/units/${part(mac)}/refresh`);
    return {mac, ok: true};
  } catch (error) {
    return {mac, ok: false, error: error.message};
  }
}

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

function base(macs, settingsPath, report) {
  return {
    report,
    settings: (list) => resultsOf(api('POST', settingsPath, {settings: list})),
    line: (text) => each(macs, (mac) => lineTo(mac, text)),
    refresh: () => each(macs, refreshOf),
  };
}

export function unitTarget(mac) {
  return {
    ...base(
      async () => [mac],
      `/api/v1/units/${part(mac)}/settings`,
      () => {},
    ),
    wall: false,
  };
}

// The members are read from the server at each call, so that a line goes to the wall as it
// is then, not as the page first read it; `report(what, results, output)`
// shows each member's result by the output of the control that was used.
export function wallTarget(name, report) {
  return {...base(() => wallMembers(name), `/api/v1/walls/${part(name)}/settings`, report), wall: true};
}
