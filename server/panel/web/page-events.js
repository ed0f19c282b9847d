// The event history, newest first, filtered by unit, wall and kind; older events load
// when the end of the table comes into view, new ones arrive live.
import {api} from './api.js';
import {announce} from './announce.js';
import {el, localTime} from './dom.js';
import {eventFeed} from './events-feed.js';
import {field, select} from './form.js';
import {listen, liveUnits} from './live.js';
import {emptyRow, row, table} from './table.js';

const KINDS = ['link', 'address', 'write', 'discovery', 'access', 'alert', 'schedule'];
const COLUMNS = ['Time', 'Kind', 'Unit', 'Text', 'Token'];
const WANTED = 50;  // matching rows a load adds at least, when the history has them

export function eventsPage(root) {
  const unitFilter = select([['', 'Any unit']]);
  const wallFilter = select([['', 'Any wall']]);
  const kindFilter = select([['', 'Any kind'], ...KINDS.map((k) => [k, k])]);
  const t = table('Events', COLUMNS.map((title) => ({title})));
  const more = el('button', {type: 'button'}, 'Load older events');
  const state = el('p', {class: 'summary'});
  const sentinel = el('div', {class: 'sentinel'});
  let walls = [];
  const events = [];  // everything read so far, newest first
  const seen = new Set();
  const feed = eventFeed();
  let loading = false;
  let atStart = false;

  function matches(event) {
    if (unitFilter.value && event.mac !== unitFilter.value) return false;
    if (kindFilter.value && event.kind !== kindFilter.value) return false;
    if (wallFilter.value) {
      const wall = walls.find((w) => w.name === wallFilter.value);
      const member = wall && event.mac && wall.units.includes(event.mac);
      const named = [' ', ':'].some((end) => event.text.startsWith(`wall ${wallFilter.value}${end}`));
      if (!member && !named) return false;
    }
    return true;
  }

  function line(event) {
    return row({data: {id: String(event.id)}}, [localTime(event.time), event.kind, event.mac || '',
      event.text, event.token || '']);
  }

  function render() {
    const shown = events.filter(matches);
    t.tbody.replaceChildren(...shown.map(line));
    if (shown.length === 0) t.tbody.append(emptyRow(COLUMNS.length, loading ? 'Loading' : 'No events'));
    state.textContent = atStart ? `${shown.length} events, the whole history` : `${shown.length} events shown`;
    more.hidden = atStart;
  }

  async function loadOlder() {
    if (loading || atStart) return;
    loading = true;
    let read = true;
    try {
      let added = 0;
      for (let pages = 0; added < WANTED && pages < 20; pages += 1) {
        const older = await feed.next();
        if (older.length === 0) {
          atStart = true;
          break;
        }
        const fresh = older.filter((e) => !seen.has(e.id));
        fresh.forEach((e) => seen.add(e.id));
        events.push(...fresh);
        added += fresh.filter(matches).length;
      }
    } catch (error) {
      read = false;
      announce(`Events could not be read: ${error.message}`);
    } finally {
      loading = false;
    }
    render();
    // Observing again reports at once whether the end is still in view; after a failure
    // only the button tries again.
    observer.unobserve(sentinel);
    if (read && !atStart) observer.observe(sentinel);
  }

  // The filters apply to what was read; more is read when too little of it matches.
  function refilter() {
    render();
    if (events.filter(matches).length < WANTED) loadOlder();
  }

  async function loadChoices() {
    try {
      walls = await api('GET', '/api/v1/walls');
      const units = liveUnits().size ? [...liveUnits().values()] : await api('GET', '/api/v1/units');
      unitFilter.append(...units.map((u) => u.mac).sort().map((mac) => el('option', {value: mac}, mac)));
      wallFilter.append(...walls.map((w) => el('option', {value: w.name}, w.name)));
    } catch (error) {
      announce(`Filters could not be filled: ${error.message}`);
    }
  }

  for (const filter of [unitFilter, wallFilter, kindFilter]) filter.addEventListener('change', refilter);
  more.addEventListener('click', loadOlder);
  const observer = new IntersectionObserver((entries) => {
    if (entries.some((e) => e.isIntersecting)) loadOlder();
  });
  root.append(el('h1', {}, 'Events'),
    el('div', {class: 'row toolbar'}, el('div', {class: 'row'}, field('Unit', unitFilter).wrap,
      field('Wall', wallFilter).wrap, field('Kind', kindFilter).wrap), state),
    el('div', {class: 'table-wrap'}, t.root), sentinel, more);
  observer.observe(sentinel);
  loadChoices();
  render();
  loadOlder();
  const stop = listen((message) => {
    if (message.type !== 'event' || seen.has(message.event.id)) return;
    seen.add(message.event.id);
    events.unshift(message.event);
    if (matches(message.event)) render();
  });
  return () => {
    stop();
    observer.disconnect();
  };
}
