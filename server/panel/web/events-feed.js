// Reads the event history newest first. The API gives events after an id in rising order,
// so the reader finds the newest id once, then walks down a page at a time.
import {api} from './api.js';

const PAGE = 100;

function after(id, limit) {
  return api('GET', `/api/v1/events?after=${id}&limit=${limit}`);
}

// The newest page of events (rising ids), found by doubling steps and then halving.
async function newestPage() {
  const first = await after(0, PAGE);
  if (first.length < PAGE) return first;
  let low = first[first.length - 1].id;
  let step = PAGE;
  for (;;) {
    const probe = await after(low + step, 1);
    if (probe.length === 0) break;
    low = probe[0].id;
    step *= 2;
  }
  let high = low + step;  // no event has an id above it
  while (high - low > PAGE) {
    const middle = low + Math.floor((high - low) / 2);
    const probe = await after(middle, 1);
    if (probe.length === 0) high = middle;
    else low = probe[0].id;
  }
  const tail = await after(Math.max(0, high - PAGE), PAGE);
  return tail;
}

// next() answers the following older events, newest first; [] at the start of history.
export function eventFeed() {
  let oldest = null;  // the lowest id handed out so far
  return {
    async next() {
      let page;
      if (oldest === null) {
        page = await newestPage();
      } else {
        if (oldest <= 1) return [];
        const from = Math.max(0, oldest - 1 - PAGE);
        page = (await after(from, PAGE)).filter((e) => e.id < oldest);
      }
      if (page.length === 0) {
        oldest = 0;
        return [];
      }
      oldest = page[0].id;
      return page.reverse();
    },
  };
}
