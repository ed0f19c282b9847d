// What the wallsim units logged: every command received ("tcp-rx"), sent ("tcp-tx") and
// every link event, read back from each unit's log file as the C++ end-to-end tests do.
import { existsSync, readFileSync } from 'node:fs';

import { eventually, unitLogPath } from './lab.mjs';

// Unit i's log as rows {ms, channel, text}; "<ms> <unit> <channel> <text>", the text may
// be empty or hold blanks.
export function unitLog(i) {
  if (!existsSync(unitLogPath(i))) return [];
  return readFileSync(unitLogPath(i), 'latin1')
    .split('\n')
    .flatMap((line) => {
      const match = /^(\d+) (\d+) (\S+)(?: (.*))?$/.exec(line);
      return match ? [{ ms: Number(match[1]), channel: match[3], text: match[4] ?? '' }] : [];
    });
}

// What unit i logged on `channel`, in order ("tcp-rx": the commands it received).
export function texts(i, channel = 'tcp-rx') {
  return unitLog(i)
    .filter((row) => row.channel === channel)
    .map((row) => row.text);
}

// Waits until unit i has logged `text` on `channel` `count` times in all.
export async function waitForText(i, text, { channel = 'tcp-rx', count = 1, timeoutMs = 20000 } = {}) {
  await eventually(() => texts(i, channel).filter((t) => t === text).length >= count, {
    timeoutMs,
    what: `"${text}" on ${channel} of unit ${i}`,
  });
}
