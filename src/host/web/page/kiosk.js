// Starts the kiosk in this page: reads the site's kiosk.json and the kiosk's files
// (all relative to the page, so the site works from any path), then runs the module
// with the kiosk's arguments in a directory that holds exactly those files. When the
// program ends, its last screen stays until a click or a tap, or a minute has passed,
// and then the kiosk starts again in a fresh instance of the module.
'use strict';

(function () {
  const RESTART_AFTER_MS = 60000;
  const screen = document.getElementById('screen');
  const canvas = document.getElementById('kiosk');

  // What the page has done, for whoever watches it (tests read it): when each mode
  // was first shown, the time of every picture shown and of every press, the runs.
  const stats = {
    runs: 0,
    firstShown: {},
    shown: [],
    presses: [],
    ended: null,
  };
  window.vgakioskStats = stats;

  let site = null;
  let compiled = null;

  function remember(list, value) {
    list.push(value);
    if (list.length > 200) {
      list.shift();
    }
  }

  async function fetchBytes(name) {
    const path = name.split('/').map(encodeURIComponent).join('/');
    const response = await fetch('kiosk/' + path, { credentials: 'same-origin' });
    if (!response.ok) {
      throw new Error('cannot read kiosk/' + name + ': ' + response.status);
    }
    return new Uint8Array(await response.arrayBuffer());
  }

  async function compileModule() {
    try {
      return await WebAssembly.compileStreaming(fetch('vgakiosk.wasm'));
    } catch (streamingFailed) {
      // A server that does not say application/wasm.
      const response = await fetch('vgakiosk.wasm');
      return WebAssembly.compile(await response.arrayBuffer());
    }
  }

  async function loadSite() {
    const module = compileModule();
    const response = await fetch('kiosk.json', { credentials: 'same-origin' });
    if (!response.ok) {
      throw new Error('cannot read kiosk.json: ' + response.status);
    }
    const config = await response.json();
    const contents = await Promise.all(config.files.map(fetchBytes));
    const files = config.files.map((name, i) => ({ name: name, bytes: contents[i] }));
    compiled = await module;
    site = { arguments: config.arguments, files: files };
  }

  function putFiles(fs) {
    fs.mkdir('/kiosk');
    for (const file of site.files) {
      const parts = file.name.split('/');
      let directory = '/kiosk';
      for (const part of parts.slice(0, -1)) {
        directory += '/' + part;
        if (!fs.analyzePath(directory).exists) {
          fs.mkdir(directory);
        }
      }
      fs.writeFile('/kiosk/' + file.name, file.bytes);
    }
    fs.chdir('/kiosk');
  }

  function restartOnceAsked() {
    let timer = null;
    const again = (event) => {
      if (event) {
        event.preventDefault();
      }
      clearTimeout(timer);
      screen.removeEventListener('mousedown', again);
      screen.removeEventListener('touchstart', again);
      start();
    };
    timer = setTimeout(again, RESTART_AFTER_MS);
    screen.addEventListener('mousedown', again);
    screen.addEventListener('touchstart', again, { passive: false });
  }

  function ended(status) {
    if (stats.ended !== null && stats.ended.run === stats.runs) {
      return; // an abort after the exit
    }
    stats.ended = { run: stats.runs, status: status, at: performance.now() };
    restartOnceAsked();
  }

  function start() {
    stats.runs += 1;
    const run = stats.runs;
    createVgakiosk({
      arguments: site.arguments,
      canvas: canvas,
      preRun: [(module) => putFiles(module.FS)],
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled));
        return {};
      },
      onPresent: (mode) => {
        const now = performance.now();
        if (!(mode in stats.firstShown)) {
          stats.firstShown[mode] = now;
        }
        remember(stats.shown, { run: run, mode: mode, at: now });
      },
      onExit: (status) => ended(status),
      onAbort: () => ended(-1),
    });
  }

  // The page's cursor is hidden over the kiosk, and its menu never opens.
  screen.addEventListener('contextmenu', (event) => event.preventDefault());
  screen.addEventListener('mousedown', (event) => remember(stats.presses, event.timeStamp), true);
  screen.addEventListener('touchstart', (event) => remember(stats.presses, event.timeStamp), true);

  // With ?fullscreen in the address, the first click or tap also takes the whole
  // screen (browsers allow that only in answer to the user).
  if (new URLSearchParams(location.search).has('fullscreen')) {
    screen.addEventListener('pointerdown', () => {
      if (!document.fullscreenElement && screen.requestFullscreen) {
        screen.requestFullscreen().catch(() => {});
      }
    });
  }

  // A site that cannot be read now (the server away, a file missing) is tried again a
  // minute later, so that the screen does not stay dark.
  function boot() {
    loadSite().then(start, (error) => {
      console.error('vgakiosk: ' + error.message);
      stats.ended = { run: 0, status: -1, at: performance.now(), error: error.message };
      setTimeout(boot, RESTART_AFTER_MS);
    });
  }

  // Opened as a file, the page may not read the kiosk's files (browsers fetch them
  // only over http): it says so, and how to serve it, rather than stay black.
  function sayServeOverHttp() {
    const notice = document.createElement('p');
    notice.id = 'notice';
    notice.textContent =
      'This kiosk is a web site, opened here as a file: the browser does not let the ' +
      'page read the kiosk\'s files that way, so its screen stays black.\n\n' +
      'Serve this folder over http and open it there, for example:\n' +
      '  python3 -m http.server --bind 127.0.0.1 --directory FOLDER 8000\n' +
      'then http://127.0.0.1:8000/';
    document.body.appendChild(notice);
  }

  if (location.protocol === 'file:') {
    sayServeOverHttp();
  } else {
    boot();
  }
})();
