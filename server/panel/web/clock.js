// Times as the server keeps them: 24-hour, in the server's time zone (the session names
// it), with the zone named, so that a schedule's "07:00" and a run's time read alike.

let zone = '';

// The server's zone ("Europe/Berlin"); when this browser does not know its name, the
// zone of its offset from UTC in whole hours ("Etc/GMT-1" is UTC+1), else the browser's.
export function setTimeZone(name, offsetS) {
  const known = (candidate) => {
    try {
      return new Intl.DateTimeFormat('en', {timeZone: candidate}).resolvedOptions().timeZone;
    } catch {
      return '';
    }
  };
  const hours = Number.isInteger(offsetS) && offsetS % 3600 === 0 ? -offsetS / 3600 : null;
  const byOffset = hours === null ? '' : hours === 0 ? 'UTC' : `Etc/GMT${hours > 0 ? '+' : ''}${hours}`;
  zone = (name && known(name)) || (byOffset && known(byOffset)) || '';
}

export function timeZone() {
  return zone || Intl.DateTimeFormat().resolvedOptions().timeZone;
}

// "2026-12-13 07:00:05"; '' for none.
export function timeText(iso) {
  if (!iso) return '';
  const time = new Date(iso);
  if (Number.isNaN(time.getTime())) return '';
  const parts = Object.fromEntries(
    new Intl.DateTimeFormat('en-CA', {
      timeZone: timeZone(),
      hourCycle: 'h23',
      year: 'numeric',
      month: '2-digit',
      day: '2-digit',
      hour: '2-digit',
      minute: '2-digit',
      second: '2-digit',
    })
      .formatToParts(time)
      .map((p) => [p.type, p.value]),
  );
  return `${parts.year}-${parts.month}-${parts.day} ${parts.hour}:${parts.minute}:${parts.second}`;
}

// A time with its zone: "2026-12-13 07:00:05 (Europe/Berlin)".
export function zonedText(iso) {
  const text = timeText(iso);
  return text && `${text} (${timeZone()})`;
}
