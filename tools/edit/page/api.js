// The editor's service: JSON in and out, a failure as an Error with the service's words.
export async function request(method, path, body, type) {
  const options = { method, credentials: 'same-origin', headers: {} };
  if (body !== undefined) {
    options.body = type ? body : JSON.stringify(body);
    options.headers['Content-Type'] = type || 'application/json';
  }
  const response = await fetch(path, options);
  let answer = null;
  try {
    answer = await response.json();
  } catch (e) {
    answer = { error: response.status + ' ' + response.statusText };
  }
  if (!response.ok) {
    const error = new Error(answer.error || String(response.status));
    error.status = response.status;
    throw error;
  }
  return answer;
}

export const get = (path) => request('GET', path);
export const post = (path, body, type) => request('POST', path, body, type);
