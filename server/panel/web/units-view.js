// How a unit's values read in lists.

export function unitPower(unit) {
  const power = unit.values && unit.values.power;
  return typeof power === 'string' ? power : '';
}

export function wallNames(unit) {
  return (unit.walls || []).join(', ');
}
