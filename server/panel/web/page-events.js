// The event history, newest first, filtered by unit, wall and kind; older events load
// when the end of the table comes into view, new ones arrive live.
import {api} from './api.js';
import {announce} from './announce.js';
import {el} from './dom.js';
import {timeText} from './clock.js';
import {MOST_AFTER, eventFeed, eventsAfter} from './events-feed.js';
import {field, select} from './form.js';
import {listen, liveUnits} from './live.js';
import {emptyRow, row, table} from './table.js';
import {compareMacs, unitLabel} from './units-view.js';

const COLUMNS = ['Time', 'Kind', 'Unit', 'Text', 'Token'];

export function eventsPage(root) {
  const unitFilter = select([['', 'Any unit']]);
  const wallFilter = select([['', 'Any wall']]);
  const kindFilter = select([['', 'Any kind']]);
  const t = table(
    'Events',
    COLUMNS.map((title) => ({title})),
  );
  const more = el('button', {type: 'button', data: {read: ''}}, 'Load older events');
  const state = el('p', {class: 'summary'});
  const sentinel = el('div', {class: 'sentinel'});
  let walls = [];
  let feed = null; // the server's history with the chosen filters
  let events = []; // what it gave and what came live since, newest first
  let seen = new Set();
  let loading = null; // the feed being read
  let atStart = false;

  // For the live events only: the server filters what is read.
  function matches(event) {
    if (unitFilter.value && event.mac !== unitFilter.value) return false;
    if (kindFilter.value && event.kind !== kindFilter.value) return false;
    if (wallFilter.value) {
      const wall = walls.find((w) => w.name === wallFilter.value);
      if (!wall || !event.mac || !wall.units.includes(event.mac)) return false;
    }
    return true;
  }

  function line(event) {
    return row(
      {data: {id: String(event.id)}},
      [
        timeText(event.time),
        event.kind,
        event.mac ? unitLabel({mac: event.mac, name: event.name || liveUnits().get(event.mac)?.name}) : '',
        event.text,
        event.token || '',
      ],
      t.labels,
    );
  }

  function render() {
    t.tbody.replaceChildren(...events.map(line));
    if (events.length === 0) t.tbody.append(emptyRow(COLUMNS.length, loading ? 'Loading' : 'No events'));
    state.textContent = atStart ? `${events.length} events, the whole history` : `${events.length} events shown`;
    more.hidden = atStart;
  }

  function keep(list, place) {
    const fresh = list.filter((e) => !seen.has(e.id));
    fresh.forEach((e) => seen.add(e.id));
    place(fresh);
  }

  async function loadOlder() {
    const asked = feed;
    if (loading === asked || atStart) return;
    loading = asked;
    render();
    let older = [];
    let failure = null;
    try {
      older = await asked.next();
    } catch (error) {
      failure = error;
    }
    if (asked !== feed) return; // the filters changed meanwhile: their own read goes on
    loading = null;
    if (failure) announce(`Events could not be read: ${failure.message}`);
    keep(older, (fresh) => events.push(...fresh));
    atStart = asked.finished;
    render();
    // Observing again reports at once whether the end is still in view; after a failure
    // only the button tries again.
    observer.unobserve(sentinel);
    if (!failure && !atStart) observer.observe(sentinel);
  }

  const filters = () => ({mac: unitFilter.value, wall: wallFilter.value, kind: kindFilter.value});

  // The history read again from the newest, as the filters now say.
  function requery() {
    feed = eventFeed(filters());
    events = [];
    seen = new Set();
    atStart = false;
    loadOlder();
  }

  async function loadChoices() {
    try {
      walls = await api('GET', '/api/v1/walls');
      const units = liveUnits().size ? [...liveUnits().values()] : await api('GET', '/api/v1/units');
      // The kinds as the server names them, from its API document.
      const openapi = await api('GET', '/api/v1/openapi.json');
      const kinds = openapi.components.schemas.Event.properties.kind.enum;
      unitFilter.append(
        ...units.sort((a, b) => compareMacs(a.mac, b.mac)).map((u) => el('option', {value: u.mac}, unitLabel(u))),
      );
      wallFilter.append(...walls.map((w) => el('option', {value: w.name}, w.name)));
      kindFilter.append(...kinds.map((kind) => el('option', {value: kind}, kind)));
    } catch (error) {
      announce(`Filters could not be filled: ${error.message}`);
    }
  }

  for (const filter of [unitFilter, wallFilter, kindFilter]) filter.addEventListener('change', requery);
  more.addEventListener('click', loadOlder);
  const observer = new IntersectionObserver((entries) => {
    if (entries.some((e) => e.isIntersecting)) loadOlder();
  });
  root.append(
    el('h1', {}, 'Events'),
    el(
      'div',
      {class: 'row toolbar', data: {read: ''}},
      el(
        'div',
        {class: 'row'},
        field('Unit', unitFilter).wrap,
        field('Wall', wallFilter).wrap,
        field('Kind', kindFilter).wrap,
      ),
      state,
    ),
    el('div', {class: 'table-wrap'}, t.root),
    sentinel,
    more,
  );
  observer.observe(sentinel);
  loadChoices();
  requery();
  // A stream opened again begins with a snapshot; what happened while it was down comes
  // from the history, above the newest event shown.
  async function catchUp() {
    const asked = feed;
    if (events.length === 0 || loading === asked) return;
    const newest = events.reduce((top, e) => Math.max(top, e.id), 0);
    try {
      const missed = await eventsAfter(filters(), newest);
      if (asked !== feed) return;
      if (missed.length >= MOST_AFTER) return requery(); // too many: read from the newest
      keep(missed, (fresh) => events.unshift(...fresh));
      render();
    } catch (error) {
      announce(`Events could not be read: ${error.message}`);
    }
  }

  const stop = listen((message) => {
    if (message.type === 'snapshot') {
      catchUp();
      return;
    }
    if (message.type !== 'event' || !matches(message.event)) return;
    keep([message.event], (fresh) => events.unshift(...fresh));
    render();
  });
  return () => {
    stop();
    observer.disconnect();
  };
}
