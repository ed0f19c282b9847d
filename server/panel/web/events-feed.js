// Reads the event history newest first, a page at a time, as the server filters it: the
// newest events, then those below the oldest id read, of one unit, a wall's members and
// one kind.
import {api} from './api.js';

const PAGE = 100;

// The query text of `fields`, those that are '' left out. encodeURIComponent, not
// URLSearchParams: the server reads a '+' as itself.
function queryText(fields) {
  return Object.entries(fields)
    .filter(([, value]) => value !== '')
    .map(([name, value]) => `${name}=${encodeURIComponent(value)}`)
    .join('&');
}

export const MOST_AFTER = 1000;

// The events above `id` with the filters (at most MOST_AFTER, the oldest of them), newest
// first: what a stream that was down missed.
export async function eventsAfter(filters, id) {
  const query = queryText({...filters, after: id, limit: MOST_AFTER});
  return (await api('GET', `/api/v1/events?${query}`)).reverse();
}

// filters: {mac, wall, kind}, each '' for any. next() answers the following older events,
// newest first; `finished` tells when the start of the history has been read.
export function eventFeed(filters) {
  let oldest = null; // the lowest id handed out so far
  let finished = false;
  return {
    get finished() {
      return finished;
    },
    async next() {
      if (finished) return [];
      const query = {order: 'newest', limit: PAGE, ...filters};
      if (oldest !== null) query.before = oldest;
      const page = await api('GET', `/api/v1/events?${queryText(query)}`);
      if (page.length < PAGE) finished = true;
      if (page.length > 0) oldest = page[page.length - 1].id;
      return page;
    },
  };
}
