// Status for everyone: the live region that screen readers read out, and the result
// next to the control that caused it.

// Says the text in #announcer; the same text twice is said twice.
export function announce(text) {
  const region = document.getElementById('announcer');
  if (!region) return;
  region.textContent = '';
  window.setTimeout(() => {
    region.textContent = text;
  }, 50);
}

// "ok", or "failed: <error>", in the output and in the announcer. `what` names the action
// for the announcement ("Brightness OUT A").
export function showResult(output, what, error) {
  const text = error ? `failed: ${error}` : 'ok';
  output.textContent = text;
  output.classList.toggle('failed', Boolean(error));
  announce(`${what}: ${text}`);
}

// The output beside a control; not a live region itself, the announcer speaks for it.
export function resultOutput() {
  const output = document.createElement('output');
  output.className = 'result';
  output.setAttribute('aria-live', 'off');
  return output;
}

export function showBusy(output) {
  output.textContent = 'sending';
  output.classList.remove('failed');
}
