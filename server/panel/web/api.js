// Every call of the panel to the server's API: same origin, the session cookie, and the
// header that a form of another site cannot send.

class ApiError extends Error {
  constructor(status, message, data) {
    super(message);
    this.status = status;
    this.data = data;
  }
}

let onUnauthorized = () => {};
let onUnreachable = () => {};

// Called with no arguments when an answer says the session is gone.
export function whenUnauthorized(handler) {
  onUnauthorized = handler;
}

// Called with no arguments when a call found no server at all.
export function whenUnreachable(handler) {
  onUnreachable = handler;
}

// The answer's JSON (null for 204); an ApiError with the server's own "error" text otherwise.
// A refused answer's JSON stays in the error's `data` (a wall's 502 lists every member).
// `headers` adds to the page's own ({'If-None-Match': '*'}: create, never replace).
export async function api(method, path, body, headers = {}) {
  const options = {
    method,
    credentials: 'same-origin',
    headers: {'X-Requested-With': 'mosaicore-panel', 'Content-Type': 'application/json', ...headers},
  };
  if (body !== undefined) options.body = JSON.stringify(body);
  let response;
  try {
    response = await fetch(path, options);
  } catch {
    onUnreachable();
    throw new ApiError(0, 'the server cannot be reached');
  }
  const text = await response.text();
  let data = null;
  if (text) {
    try {
      data = JSON.parse(text);
    } catch {
      data = null;
    }
  }
  if (response.ok) return data;
  if (response.status === 401 && path !== '/api/v1/session') onUnauthorized();
  const message = data && typeof data.error === 'string' ? data.error : `HTTP ${response.status}`;
  throw new ApiError(response.status, message, data);
}

// A path segment from a name or MAC.
export function part(text) {
  return encodeURIComponent(text);
}
