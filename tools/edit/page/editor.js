// The editor's page: the content of one kiosk.toml (places, pictures, texts, strips),
// edited on the map and beside it; what the kiosk will show drawn by the service with
// the tools' own code; findings from build and check; the kiosk itself in "try it".
import { get, post } from './api.js';
import { History } from './history.js';
import { MapView } from './map_view.js';

const $ = (id) => document.getElementById(id);
const CORNERS = { x1: 0, y1: 1, x2: 2, y2: 3 };

const state = {
  content: null,
  deleted: [], // places removed since the last save, with their pictures
  selected: -1,
  picture: 0, // of the selected place: the one whose text was last edited
  findings: [],
  checkedOutlines: [],
  screens: [], // each place's outline on the kiosk's screen, x1, y1, x2, y2
  dirty: false,
  builds: 0,
  mapOriginal: null,
  mapKiosk: null,
  tryProblem: null,
  nextUid: 1,
};
const history = new History();
let checkTimer = null;
let checking = false;
let checkAgain = false;
let screening = false;
let screenAgain = false;

// What tests and benchmarks read: ready once the first findings have come.
window.vgakioskEditor = {
  ready: false, checks: 0, builds: 0, saves: 0, dirty: false,
  screen: null, // the kiosk's screen shown: { builds, place, picture } it was made for
  content: () => state.content,
  idle: () => !checking && checkTimer === null,
  scale: () => mapView.scale(),
  map: () => ({ width: mapView.width, height: mapView.height }),
  select: (i) => select(i),
  selected: () => state.selected,
};

const mapView = new MapView($('map'), {
  select: (i) => select(i),
  readout: (text) => ($('drag-readout').textContent = text),
  commit: (kind, i, rect) => {
    if (kind === 'draw') {
      change(() => {
        const n = state.content.places.length + 1;
        state.content.places.push({ uid: uid(), origin: null, name: 'New place ' + n,
                                    outline: rect, pictures: [] });
        state.selected = state.content.places.length - 1;
      }, { structure: true });
      const name = document.querySelector('li.place.selected input.name');
      if (name) { name.focus(); name.select(); }
    } else {
      change(() => { state.content.places[i].outline = rect; });
    }
  },
});

function uid() {
  return state.nextUid++;
}

function withUids(content) {
  for (const place of content.places) {
    place.uid = uid();
    for (const picture of place.pictures) picture.uid = uid();
  }
  return content;
}

function snapshot() {
  return JSON.stringify({ content: state.content, deleted: state.deleted, selected: state.selected });
}

function restore(text) {
  const s = JSON.parse(text);
  state.content = s.content;
  state.deleted = s.deleted;
  state.selected = Math.min(s.selected, state.content.places.length - 1);
  setDirty(true);
  renderAll();
  scheduleCheck();
}

// Every change goes through here: one step of undo, the findings asked for again.
function change(apply, options = {}) {
  history.record(snapshot());
  apply();
  setDirty(true);
  if (options.structure) renderAll();
  else renderSelection();
  scheduleCheck();
}

function setDirty(dirty) {
  state.dirty = dirty;
  window.vgakioskEditor.dirty = dirty;
  $('status').textContent = dirty ? 'unsaved changes' : 'saved';
}

function say(text, error) {
  const box = $('message');
  box.hidden = !text;
  box.textContent = text || '';
  box.className = error ? 'error' : '';
}

function select(i, scroll = true, picture = 0) {
  const changed = state.selected !== i || state.picture !== picture;
  state.selected = i;
  state.picture = picture;
  renderSelection();
  if (changed) refreshScreen();
  const card = document.querySelector(`li.place[data-index="${i}"]`);
  if (card && scroll) card.scrollIntoView({ block: 'nearest' });
}

function placeFindings(i, picture) {
  return state.findings.filter((f) => f.place === i && (picture === undefined || f.picture === picture));
}

function flagged() {
  return new Set(state.findings.filter((f) => f.place !== null && f.severity !== 'note').map((f) => f.place));
}

function renderSelection() {
  mapView.setPlaces(state.content.places, state.selected, flagged());
  for (const card of document.querySelectorAll('li.place')) {
    const i = Number(card.dataset.index);
    card.classList.toggle('selected', i === state.selected);
    const outline = state.content.places[i] && state.content.places[i].outline;
    if (outline) card.querySelector('.outline').textContent = 'outline ' + outline.join(', ');
  }
  const place = state.content.places[state.selected];
  for (const k of Object.keys(CORNERS)) {
    const input = $(k);
    input.disabled = !place;
    input.value = place ? place.outline[CORNERS[k]] : '';
  }
}

function renderAll() {
  renderStrips();
  renderPlaces();
  renderRemoved();
  renderFindings();
  renderSelection();
}

// --- the places -------------------------------------------------------------------

// Text typed into a field is one step of undo from the moment it is first changed.
function typing(input, read, write) {
  let before = null;
  input.addEventListener('focus', () => { before = snapshot(); });
  input.addEventListener('input', () => {
    if (before !== null) { history.record(before); before = null; }
    write(read());
    setDirty(true);
    scheduleCheck();
  });
}

function renderPlaces() {
  const list = $('places');
  list.textContent = '';
  state.content.places.forEach((place, i) => list.appendChild(placeCard(place, i)));
}

function placeCard(place, i) {
  const card = document.createElement('li');
  card.className = 'place';
  card.dataset.index = i;
  card.draggable = false;
  const head = document.createElement('div');
  head.className = 'place-head';
  const grip = document.createElement('span');
  grip.className = 'grip';
  grip.textContent = '☰';
  grip.title = 'Drag to reorder';
  grip.addEventListener('mousedown', () => { card.draggable = true; });
  const name = document.createElement('input');
  name.className = 'name';
  name.value = place.name;
  typing(name, () => name.value, (v) => { place.name = v; });
  name.addEventListener('focus', () => { if (state.selected !== i) select(i); });
  const outline = document.createElement('span');
  outline.className = 'outline';
  const remove = document.createElement('button');
  remove.textContent = 'Remove';
  remove.addEventListener('click', () => removePlace(i));
  const up = document.createElement('button');
  up.className = 'move-up';
  up.textContent = '↑';
  up.title = 'Earlier in the catalogue';
  up.disabled = i === 0;
  up.addEventListener('click', () => movePlace(i, i - 1));
  const down = document.createElement('button');
  down.className = 'move-down';
  down.textContent = '↓';
  down.title = 'Later in the catalogue';
  down.disabled = i === state.content.places.length - 1;
  down.addEventListener('click', () => movePlace(i, i + 1));
  head.append(grip, name, outline, up, down, remove);
  card.append(head);
  card.addEventListener('click', (e) => {
    if (e.target === card || e.target === head) select(i);
  });

  const findings = document.createElement('ul');
  findings.className = 'finding-list';
  card.append(findings);

  const pictures = document.createElement('div');
  pictures.className = 'pictures';
  place.pictures.forEach((picture, j) => pictures.appendChild(pictureRow(place, i, picture, j)));
  card.append(pictures);

  const drop = document.createElement('div');
  drop.className = 'drop';
  drop.textContent = 'Drop photos here, or ';
  const chooser = document.createElement('input');
  chooser.type = 'file';
  chooser.accept = 'image/png,image/jpeg';
  chooser.multiple = true;
  chooser.className = 'add-photo';
  chooser.addEventListener('change', () => addPhotos(i, chooser.files));
  drop.append(chooser);
  drop.addEventListener('dragover', (e) => {
    if (e.dataTransfer.types.includes('Files')) { e.preventDefault(); drop.classList.add('over'); }
  });
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  drop.addEventListener('drop', (e) => {
    e.preventDefault();
    drop.classList.remove('over');
    addPhotos(i, e.dataTransfer.files);
  });
  card.append(drop);

  // Reordering by drag: the catalogue's order, the show's and that of overlapping clicks.
  card.addEventListener('dragstart', (e) => {
    e.dataTransfer.setData('text/x-vgakiosk-place', String(i));
    card.classList.add('dragging');
  });
  card.addEventListener('dragend', () => { card.draggable = false; card.classList.remove('dragging'); });
  card.addEventListener('dragover', (e) => {
    if (e.dataTransfer.types.includes('text/x-vgakiosk-place')) {
      e.preventDefault();
      card.classList.add('drop-target');
    }
  });
  card.addEventListener('dragleave', () => card.classList.remove('drop-target'));
  card.addEventListener('drop', (e) => {
    const from = e.dataTransfer.getData('text/x-vgakiosk-place');
    if (from === '') return;
    e.preventDefault();
    movePlace(Number(from), i);
  });
  return card;
}

function pictureRow(place, i, picture, j) {
  const row = document.createElement('div');
  row.className = 'picture';
  const shown = document.createElement('img');
  shown.className = 'shown';
  shown.alt = picture.photo + ', as the kiosk shows it';
  showPhoto(shown, picture.photo);
  const side = document.createElement('div');
  side.className = 'text-editor';
  const label = document.createElement('div');
  label.textContent = picture.photo + (picture.text_file ? ' — text in ' + picture.text_file : '');
  const text = document.createElement('textarea');
  text.className = 'text';
  text.value = picture.text;
  text.spellcheck = false;
  const panel = document.createElement('img');
  panel.className = 'panel';
  panel.alt = 'the text in the information panel';
  const problems = document.createElement('ul');
  problems.className = 'problems';
  const marked = document.createElement('div');
  marked.className = 'marked';
  const findings = document.createElement('ul');
  findings.className = 'finding-list picture-findings';
  const remove = document.createElement('button');
  remove.textContent = 'Remove picture';
  remove.addEventListener('click', () => change(() => place.pictures.splice(j, 1), { structure: true }));
  let timer = null;
  const refresh = () => {
    clearTimeout(timer);
    timer = setTimeout(() => drawPanel(picture.text, panel, problems, marked), 120);
  };
  typing(text, () => text.value, (v) => { picture.text = v; refresh(); });
  text.addEventListener('focus', () => { if (state.selected !== i || state.picture !== j) select(i, true, j); });
  side.append(label, text, panel, problems, marked, findings, remove);
  row.append(shown, side);
  row.drawPanel = () => drawPanel(picture.text, panel, problems, marked);
  panelsInView.observe(row);
  return row;
}

async function drawPanel(text, panel, problems, marked) {
  try {
    const view = await post('/api/panel', { text });
    panel.src = view.png;
    problems.textContent = '';
    for (const p of view.problems.concat(view.lookalikes ? [view.lookalikes] : [])) {
      const li = document.createElement('li');
      li.textContent = p;
      problems.appendChild(li);
    }
    // The text as written, its characters marked: look-alikes, '?', lines cut off.
    marked.textContent = '';
    const chars = Array.from(text);
    let line = 1;
    chars.forEach((c, k) => {
      const span = document.createElement('span');
      span.textContent = c;
      const mark = view.marks[k];
      if (mark === 1) span.className = 'lookalike';
      if (mark === 2) span.className = 'missing';
      if (view.first_cut_line && line >= view.first_cut_line) span.classList.add('cut');
      if (c === '\n') line += 1;
      marked.appendChild(span);
    });
    marked.hidden = !view.problems.length && !view.lookalikes;
  } catch (e) {
    problems.textContent = e.message;
  }
}

function showPhoto(img, name) {
  img.loading = 'lazy';
  img.src = '/api/photo?name=' + encodeURIComponent(name);
}

// A panel is drawn once its picture comes into view, and again as its text changes.
const panelsInView = new IntersectionObserver((entries) => {
  for (const entry of entries) {
    if (entry.isIntersecting) {
      panelsInView.unobserve(entry.target);
      entry.target.drawPanel();
    }
  }
});

async function addPhotos(i, files) {
  for (const file of Array.from(files)) {
    try {
      const bytes = await file.arrayBuffer();
      const answer = await post('/api/photos?name=' + encodeURIComponent(file.name), bytes,
                                'application/octet-stream');
      change(() => {
        state.content.places[i].pictures.push({ uid: uid(), origin: null, photo: answer.name,
                                                text: '', text_file: null, file: null });
      }, { structure: true });
      say('Added ' + answer.name + ' to the source folder.');
    } catch (e) {
      say(file.name + ': ' + e.message, true);
    }
  }
}

function removePlace(i) {
  change(() => {
    const [place] = state.content.places.splice(i, 1);
    state.deleted.push(place);
    state.selected = -1;
  }, { structure: true });
}

function movePlace(from, to) {
  if (from === to) return;
  change(() => {
    const [place] = state.content.places.splice(from, 1);
    state.content.places.splice(to, 0, place);
    state.selected = to;
  }, { structure: true });
}

function renderRemoved() {
  const box = $('removed');
  box.textContent = '';
  if (!state.deleted.length) return;
  const h = document.createElement('h3');
  h.textContent = 'Removed (until saved)';
  box.appendChild(h);
  state.deleted.forEach((place, k) => {
    const div = document.createElement('div');
    div.className = 'place';
    div.textContent = place.name + ': ' + (place.pictures.map((p) => p.photo).join(', ') || 'no pictures') + ' ';
    const back = document.createElement('button');
    back.textContent = 'Restore';
    back.addEventListener('click', () => change(() => {
      state.content.places.push(state.deleted.splice(k, 1)[0]);
    }, { structure: true }));
    div.appendChild(back);
    box.appendChild(div);
  });
}

// --- the title and the strips ------------------------------------------------------

function renderStrips() {
  const box = $('strips');
  box.textContent = '';
  const title = document.createElement('input');
  title.id = 'title';
  title.value = state.content.title;
  typing(title, () => title.value, (v) => { state.content.title = v; });
  const titleLabel = document.createElement('label');
  titleLabel.append('Title ', title);
  box.appendChild(titleLabel);
  stripEditor(box, 'title_strip', 'Title strip', false, ['the title strip']);
  stripEditor(box, 'bottom_strip', 'Bottom strip', true, ['left of the divider', 'right of it']);
}

function stripEditor(box, key, label, bottom, parts) {
  const div = document.createElement('div');
  div.className = 'strip-editor';
  const h = document.createElement('div');
  h.textContent = label;
  div.appendChild(h);
  const strip = state.content[key];
  if (strip && strip.image) {
    div.append(' drawn from ' + strip.image);
    box.appendChild(div);
    return;
  }
  const image = document.createElement('img');
  image.className = 'strip';
  const problem = document.createElement('div');
  problem.className = 'problems';
  const redraw = async () => {
    const text = (state.content[key] && state.content[key].text) || [];
    try {
      const view = await post('/api/strip', { bottom, text });
      image.src = view.png;
      problem.textContent = view.problem;
    } catch (e) {
      problem.textContent = e.message;
    }
  };
  parts.forEach((placeholder, k) => {
    const input = document.createElement('input');
    input.className = key + '-' + k;
    input.placeholder = placeholder;
    input.size = 40;
    input.value = (strip && strip.text && strip.text[k]) || '';
    typing(input, () => input.value, (v) => {
      const text = ((state.content[key] && state.content[key].text) || []).slice();
      text[k] = v;
      while (text.length && !text[text.length - 1]) text.pop();
      state.content[key] = text.length ? { text: text.map((t) => t || '') } : null;
      redraw();
    });
    div.appendChild(input);
  });
  div.append(image, problem);
  box.appendChild(div);
  redraw();
}

// --- findings ------------------------------------------------------------------------

function findingItem(f) {
  const li = document.createElement('li');
  li.className = f.severity + (f.kind ? ' ' + f.kind : '');
  li.textContent = f.message;
  if (f.place !== null) li.addEventListener('click', () => select(f.place));
  if (f.mends && f.mends.length) {
    const mend = document.createElement('button');
    mend.className = 'mend';
    mend.textContent = 'Mend: move by a pixel';
    mend.addEventListener('click', (e) => {
      e.stopPropagation();
      // A mend moves a bound by a screen pixel from where the findings saw it; an
      // outline moved since then would be moved elsewhere (its corners even reversed),
      // so a stale mend is not applied: the findings come again for the outline as it is.
      const stale = f.mends.some((m) => {
        const place = state.content.places[m.place];
        return !place || JSON.stringify(place.outline) !== state.checkedOutlines[m.place];
      });
      if (stale) {
        say('That place has moved since this finding: its mend is asked for again.', true);
        scheduleCheck();
        return;
      }
      change(() => {
        for (const m of f.mends) {
          state.content.places[m.place].outline[CORNERS[m.corner]] = m.value;
        }
      }, { structure: true });
    });
    li.appendChild(mend);
  }
  return li;
}

function renderFindings() {
  const list = $('findings');
  list.textContent = '';
  if (!state.findings.length) list.textContent = 'None: the kiosk builds cleanly.';
  for (const f of state.findings) list.appendChild(findingItem(f));
  for (const card of document.querySelectorAll('li.place')) {
    const i = Number(card.dataset.index);
    const own = card.querySelector('.finding-list');
    own.textContent = '';
    for (const f of placeFindings(i).filter((f) => f.picture === null)) own.appendChild(findingItem(f));
    card.querySelectorAll('.picture').forEach((row, j) => {
      const list = row.querySelector('.picture-findings');
      list.textContent = '';
      for (const f of placeFindings(i, j)) list.appendChild(findingItem(f));
    });
  }
  mapView.setPlaces(state.content.places, state.selected, flagged());
}

function scheduleCheck() {
  clearTimeout(checkTimer);
  checkTimer = setTimeout(() => { checkTimer = null; check(); }, 250);
}

// Build and check of the content as it is now; the kiosk in "try it" follows.
async function check() {
  if (checking) { checkAgain = true; return; }
  checking = true;
  try {
    // The outlines the findings are made from: a mend applies to them alone.
    const checked = state.content.places.map((place) => JSON.stringify(place.outline));
    const answer = await post('/api/check', state.content);
    state.findings = answer.findings;
    state.checkedOutlines = checked;
    state.screens = answer.screens;
    window.vgakioskEditor.checks += 1;
    renderFindings();
    if (answer.built && answer.builds !== state.builds) {
      state.builds = answer.builds;
      window.vgakioskEditor.builds = answer.builds;
      refreshScreen();
      refreshTry();
      if (!state.mapKiosk) loadKioskMap();
    }
    window.vgakioskEditor.ready = true;
  } catch (e) {
    say('The findings could not be made: ' + e.message, true);
  } finally {
    checking = false;
    if (checkAgain) { checkAgain = false; check(); }
  }
}

// The rebuilt kiosk's screen with the selected place and picture chosen, from a
// headless run of the kiosk program: the change is seen at once, while the kiosk in
// the page starts again through its splash.
async function refreshScreen() {
  if (state.builds === 0) return;
  if (screening) { screenAgain = true; return; }
  screening = true;
  const asked = { builds: state.builds, place: state.selected, picture: state.picture };
  const place = state.content.places[asked.place];
  try {
    const answer = await post('/api/screen', { place: asked.place, picture: asked.picture });
    $('screen-note').textContent = answer.problem
      ? 'Not shown: ' + answer.problem
      : place ? '— ' + place.name + (asked.picture > 0 ? ', picture ' + (asked.picture + 1) : '') + ' chosen'
        : '— as the kiosk shows it after its show';
    $('screen-note').className = answer.problem ? 'error' : '';
    if (answer.png) {
      $('screen').src = answer.png;
      await $('screen').decode();
    }
    $('screen').classList.toggle('stale', !answer.png);
    window.vgakioskEditor.screen = answer.png ? asked : null;
  } catch (e) {
    $('screen-note').textContent = 'Not shown: ' + e.message;
    $('screen-note').className = 'error';
  } finally {
    screening = false;
    if (screenAgain) { screenAgain = false; refreshScreen(); }
  }
}

function refreshTry() {
  if (state.tryProblem) return;
  $('try').src = '/try/?build=' + state.builds;
}

// A click on the map of the kiosk in the page selects that place here too: the first
// in catalogue order whose outline, widened as the kiosk widens it (2 pixels left and
// above, 1 right and below), holds the point.
$('try').addEventListener('load', () => {
  const canvas = $('try').contentDocument && $('try').contentDocument.getElementById('kiosk');
  if (!canvas) return;
  // The page stays where it is: the kiosk's own pointer is over it.
  canvas.addEventListener('pointerup', (e) => {
    if (canvas.height !== 480) return; // the browser's screen only
    const box = canvas.getBoundingClientRect();
    const x = Math.floor((e.clientX - box.left) * canvas.width / box.width);
    const y = Math.floor((e.clientY - box.top) * canvas.height / box.height);
    const i = state.screens.findIndex((r) => x >= r[0] - 2 && x <= r[2] + 1 && y >= r[1] - 2 && y <= r[3] + 1);
    if (i >= 0 && i < state.content.places.length) select(i, false);
  });
});

async function loadKioskMap() {
  try {
    const answer = await get('/api/map');
    const image = new Image();
    image.onload = () => {
      state.mapKiosk = image;
      if (!$('original').checked) mapView.setImage(image);
    };
    image.src = answer.png;
  } catch (e) {
    say(e.message, true);
  }
}

// --- load and save -------------------------------------------------------------------

async function load() {
  const answer = await get('/api/content');
  state.content = withUids(answer.content);
  state.deleted = [];
  state.selected = -1;
  state.picture = 0;
  history.done = [];
  history.undone = [];
  $('folder').textContent = answer.source;
  document.title = (answer.content.title || 'kiosk') + ' — vgakiosk editor';
  mapView.setMap(answer.map_width, answer.map_height);
  state.tryProblem = answer.try_it;
  $('try-note').textContent = answer.try_it
    ? 'Try it needs the web host, which is not installed here: ' + answer.try_it
    : 'The kiosk itself, from the content as it is now, saved or not; clicks act as on a kiosk. '
      + 'After each change it starts again and shows its splash first.';
  $('try-frame').hidden = !!answer.try_it;
  if (answer.problems.length) say(answer.problems.join('; '), true);
  const original = new Image();
  original.onload = () => {
    state.mapOriginal = original;
    if ($('original').checked || !state.mapKiosk) mapView.setImage(original);
  };
  if (answer.content.map) original.src = '/api/source?name=' + encodeURIComponent(answer.content.map);
  state.mapKiosk = null;
  setDirty(false);
  $('conflict').hidden = true;
  const findings = check();
  renderAll();
  await findings;
}

// After a save the file's places are the page's, in the page's order.
function renumber(content, origins) {
  for (const place of content.places) {
    const known = origins.get(place.uid);
    place.origin = known ? known.index : null;
    for (const picture of place.pictures) {
      const at = known && known.pictures.get(picture.uid);
      picture.origin = at !== undefined && at !== null ? [known.index, at] : null;
    }
  }
}

async function save() {
  try {
    await post('/api/save', state.content);
  } catch (e) {
    if (e.status === 409) {
      $('conflict-text').textContent = e.message;
      $('conflict').hidden = false;
    } else {
      say('Not saved: ' + e.message, true);
    }
    return;
  }
  const origins = new Map();
  state.content.places.forEach((place, index) => {
    origins.set(place.uid, { index, pictures: new Map(place.pictures.map((p, j) => [p.uid, j])) });
  });
  renumber(state.content, origins);
  for (const list of [history.done, history.undone]) {
    list.forEach((text, k) => {
      const s = JSON.parse(text);
      renumber(s.content, origins);
      s.deleted = [];
      list[k] = JSON.stringify(s);
    });
  }
  state.deleted = [];
  renderRemoved();
  setDirty(false);
  say('Saved into kiosk.toml.');
  window.vgakioskEditor.saves += 1;
}

// --- keys and buttons ------------------------------------------------------------------

function nudge(dx, dy) {
  const place = state.content.places[state.selected];
  if (!place) return;
  const r = place.outline;
  const w = r[2] - r[0], h = r[3] - r[1];
  const x1 = Math.max(0, Math.min(mapView.width - 1 - w, r[0] + dx));
  const y1 = Math.max(0, Math.min(mapView.height - 1 - h, r[1] + dy));
  if (x1 === r[0] && y1 === r[1]) return;
  change(() => { place.outline = [x1, y1, x1 + w, y1 + h]; });
}

function undo() {
  const s = history.undo(snapshot());
  if (s) restore(s);
}

function redo() {
  const s = history.redo(snapshot());
  if (s) restore(s);
}

window.addEventListener('keydown', (e) => {
  const typingHere = ['INPUT', 'TEXTAREA', 'SELECT'].includes(document.activeElement.tagName);
  const ctrl = e.ctrlKey || e.metaKey;
  if (ctrl && e.key.toLowerCase() === 's') { e.preventDefault(); save(); return; }
  if (e.key === 'Escape' && mapView.cancel()) { e.preventDefault(); return; }
  if (typingHere) return;
  if (ctrl && e.key.toLowerCase() === 'z') { e.preventDefault(); if (e.shiftKey) redo(); else undo(); return; }
  if (ctrl && e.key.toLowerCase() === 'y') { e.preventDefault(); redo(); return; }
  const step = e.shiftKey ? 10 : 1;
  const moves = { ArrowLeft: [-step, 0], ArrowRight: [step, 0], ArrowUp: [0, -step], ArrowDown: [0, step] };
  if (moves[e.key] && state.selected >= 0) { e.preventDefault(); nudge(...moves[e.key]); return; }
  if ((e.key === 'Delete' || e.key === 'Backspace') && state.selected >= 0) {
    e.preventDefault();
    removePlace(state.selected);
  }
});

for (const k of Object.keys(CORNERS)) {
  $(k).addEventListener('change', () => {
    const place = state.content.places[state.selected];
    const v = parseInt($(k).value, 10);
    if (!place || Number.isNaN(v)) return;
    change(() => { place.outline[CORNERS[k]] = v; });
  });
}

$('save').addEventListener('click', save);
$('undo').addEventListener('click', undo);
$('redo').addEventListener('click', redo);
$('reload').addEventListener('click', () => {
  if (!state.dirty || confirm('Reloading takes kiosk.toml as it is on disk now and drops the changes made here since the last save. Reload?')) load();
});
$('original').addEventListener('change', () => {
  mapView.setImage($('original').checked ? state.mapOriginal : state.mapKiosk || state.mapOriginal);
});
const setZoom = (z) => {
  mapView.zoom = Math.max(1, Math.min(8, z));
  $('zoom-level').textContent = mapView.zoom + '×';
  mapView.resize();
};
$('zoom-in').addEventListener('click', () => setZoom(mapView.zoom + 1));
$('zoom-out').addEventListener('click', () => setZoom(mapView.zoom - 1));
window.addEventListener('beforeunload', (e) => {
  if (state.dirty) { e.preventDefault(); e.returnValue = ''; }
});

load().catch((e) => say('The editor could not read the folder: ' + e.message, true));
