// The walls as the server has them now: another operator may have changed them since the
// page read its list.
import {api} from './api.js';

export function currentWalls() {
  return api('GET', '/api/v1/walls');
}

// The wall's members at this moment.
export async function wallMembers(name) {
  const wall = (await currentWalls()).find((w) => w.name === name);
  if (!wall) throw new Error(`the wall ${name} no longer exists`);
  return wall.units;
}
