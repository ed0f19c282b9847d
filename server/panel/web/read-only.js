// A read-only session: every control of the page that would change something is
// disabled as it appears. Controls that only look (search, filters, sorting, choosing,
// downloading) sit in or are an element marked data-read.
const CONTROLS = 'button, input, select, textarea';

let observer = null;

function holdWrites(root) {
  for (const control of root.querySelectorAll(CONTROLS)) {
    if (!control.closest('[data-read]')) control.disabled = true;
  }
}

// Starts (true) or stops (false) holding the writes of everything under `root`.
export function readOnly(root, on) {
  if (observer) observer.disconnect();
  observer = null;
  if (!on) return;
  holdWrites(root);
  observer = new MutationObserver(() => holdWrites(root));
  observer.observe(root, {childList: true, subtree: true});
}
