// How a unit reads in lists: its name (the one given, else its discovery description,
// as the server sends it), its power, its walls, and MACs in their numeric order.

export function unitPower(unit) {
  const power = unit.values && unit.values.power;
  return typeof power === 'string' ? power : '';
}

export function wallNames(unit) {
  return (unit.walls || []).join(', ');
}

// The name, or the MAC for a unit that has none.
export function unitName(unit) {
  return (unit && unit.name) || (unit && unit.mac) || '';
}

// "Lobby left (02:00:00:00:00:0A)", or the MAC alone for a unit without a name.
export function unitLabel(unit) {
  return unit.name ? `${unit.name} (${unit.mac})` : unit.mac;
}

// MACs compared as the 48-bit numbers they are (":0A" after ":09").
export function compareMacs(a, b) {
  const value = (mac) => parseInt(mac.replace(/[^0-9A-Fa-f]/g, ''), 16) || 0;
  return value(a) - value(b);
}
