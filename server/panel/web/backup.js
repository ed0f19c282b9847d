// A wall's backup as a file, and a file read back into a restore body with the mapping of
// units that have been replaced.

// Offers the document as a download named after the wall.
export function download(document_, name) {
  const blob = new Blob([JSON.stringify(document_, null, 2)], {type: 'application/json'});
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = `${name.replace(/[^A-Za-z0-9._-]+/g, '_')}-backup.json`;
  document.body.append(link);
  link.click();
  link.remove();
  window.setTimeout(() => URL.revokeObjectURL(url), 10000);
}

const MAC = /^[0-9A-Fa-f]{2}(:[0-9A-Fa-f]{2}){5}$/;
const MAX_BYTES = 1024 * 1024;

// The backup document in a file: {format: 1, wall, units: [{mac, ...}]}, or an Error
// that says what is wrong with it.
export async function readBackup(file) {
  if (file.size > MAX_BYTES) throw new Error('the file is larger than 1 MiB');
  let document_;
  try {
    document_ = JSON.parse(await file.text());
  } catch {
    throw new Error('the file is not JSON');
  }
  if (!document_ || document_.format !== 1 || typeof document_.wall !== 'string' || !Array.isArray(document_.units)) {
    throw new Error('the file is not a wall backup (format 1)');
  }
  for (const unit of document_.units) {
    if (!unit || typeof unit.mac !== 'string' || !MAC.test(unit.mac)) {
      throw new Error('a unit of the file has no MAC address');
    }
  }
  return document_;
}

// The units of the document that are not members of the wall, each needing a member
// to take its place.
export function unitsToReplace(document_, members) {
  const upper = new Set(members.map((m) => m.toUpperCase()));
  return document_.units.map((u) => u.mac.toUpperCase()).filter((mac) => !upper.has(mac));
}
