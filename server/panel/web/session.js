// Signing in and out: the session cookie is set and cleared by the server; the page only
// learns whether it has one.
import {api} from './api.js';

// The session ({token, read_only, expires}), or null when there is none.
export async function currentSession() {
  try {
    return await api('GET', '/api/v1/session');
  } catch (error) {
    if (error.status === 401) return null;
    throw error;
  }
}

export function signIn(token) {
  return api('POST', '/api/v1/session', {token});
}

export async function signOut() {
  try {
    await api('DELETE', '/api/v1/session');
  } catch (error) {
    if (error.status !== 401) throw error;
  }
}
