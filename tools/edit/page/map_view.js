// The map with the places' outlines, drawn at the kiosk's size times the zoom with
// crisp pixels, in the map image's own pixels (the outlines' coordinates). Drawing,
// moving and resizing by drag; the outline is what the kiosk draws: one pixel wide,
// red, the selected place's yellow.
const OUTLINE = '#ff0000';
const CURRENT = '#ffff55';
const HANDLE = 5; // CSS pixels

export class MapView {
  constructor(canvas, callbacks) {
    this.canvas = canvas;
    this.context = canvas.getContext('2d');
    this.callbacks = callbacks; // select(i), preview(rect), commit(kind, i, rect), readout(text)
    this.width = 1;
    this.height = 1;
    this.base = 1;
    this.zoom = 2;
    this.image = null;
    this.places = [];
    this.selected = -1;
    this.flagged = new Set();
    this.drag = null;
    canvas.addEventListener('mousedown', (e) => this.down(e));
    window.addEventListener('mousemove', (e) => this.move(e));
    window.addEventListener('mouseup', (e) => this.up(e));
  }

  setMap(width, height) {
    this.width = Math.max(1, width);
    this.height = Math.max(1, height);
    // Shown as the kiosk shows it: in 230 x 230 screen pixels, unless the image is
    // already of the map file's size or the shown part's.
    const exact = (width === 256 && height === 256) || (width === 230 && height === 230);
    this.base = exact ? 1 : 230 / Math.max(width, height);
    this.resize();
  }

  scale() {
    return this.base * this.zoom;
  }

  resize() {
    this.canvas.width = Math.round(this.width * this.scale());
    this.canvas.height = Math.round(this.height * this.scale());
    this.draw();
  }

  setImage(image) {
    this.image = image;
    this.draw();
  }

  setPlaces(places, selected, flagged) {
    this.places = places;
    this.selected = selected;
    this.flagged = flagged || new Set();
    this.draw();
  }

  outlineOf(i) {
    if (this.drag && this.drag.index === i && this.drag.rect) return this.drag.rect;
    return this.places[i].outline;
  }

  draw() {
    const c = this.context;
    const s = this.scale();
    c.imageSmoothingEnabled = false;
    c.fillStyle = '#696969';
    c.fillRect(0, 0, this.canvas.width, this.canvas.height);
    if (this.image) c.drawImage(this.image, 0, 0, this.canvas.width, this.canvas.height);
    const rects = this.places.map((p, i) => [i, this.outlineOf(i)]);
    if (this.drag && this.drag.index === -1 && this.drag.rect) rects.push([-1, this.drag.rect]);
    for (const [i, r] of rects) {
      c.strokeStyle = i === this.selected || i === -1 ? CURRENT : OUTLINE;
      c.lineWidth = Math.max(1, s);
      const x = r[0] * s, y = r[1] * s;
      const w = (r[2] - r[0] + 1) * s, h = (r[3] - r[1] + 1) * s;
      c.strokeRect(x + c.lineWidth / 2, y + c.lineWidth / 2, w - c.lineWidth, h - c.lineWidth);
      if (this.flagged.has(i)) {
        c.fillStyle = '#ff0';
        c.font = 'bold 12px sans-serif';
        c.fillText('!', x + w + 2, y + 10);
      }
    }
    if (this.selected >= 0 && this.places[this.selected]) {
      c.fillStyle = '#fff';
      c.strokeStyle = '#000';
      c.lineWidth = 1;
      for (const [hx, hy] of this.handles(this.outlineOf(this.selected))) {
        c.fillRect(hx - HANDLE / 2, hy - HANDLE / 2, HANDLE, HANDLE);
        c.strokeRect(hx - HANDLE / 2, hy - HANDLE / 2, HANDLE, HANDLE);
      }
    }
  }

  // The 8 handles of an outline, in canvas pixels: corners and edge middles, with the
  // corners of the outline they move.
  handles(r) {
    const s = this.scale();
    const left = r[0] * s, right = (r[2] + 1) * s, top = r[1] * s, bottom = (r[3] + 1) * s;
    const mx = (left + right) / 2, my = (top + bottom) / 2;
    return [
      [left, top, 'x1y1'], [mx, top, 'y1'], [right, top, 'x2y1'], [right, my, 'x2'],
      [right, bottom, 'x2y2'], [mx, bottom, 'y2'], [left, bottom, 'x1y2'], [left, my, 'x1'],
    ];
  }

  point(e) {
    const box = this.canvas.getBoundingClientRect();
    const cx = (e.clientX - box.left) * this.canvas.width / box.width;
    const cy = (e.clientY - box.top) * this.canvas.height / box.height;
    return { cx, cy, x: Math.floor(cx / this.scale()), y: Math.floor(cy / this.scale()) };
  }

  clamp(v, high) {
    return Math.max(0, Math.min(high, v));
  }

  down(e) {
    if (e.button !== 0) return;
    e.preventDefault();
    // The keys that follow (arrows, Delete) are for the map, not for a text field.
    if (document.activeElement && document.activeElement.blur) document.activeElement.blur();
    const p = this.point(e);
    if (this.selected >= 0 && this.places[this.selected]) {
      for (const [hx, hy, corners] of this.handles(this.places[this.selected].outline)) {
        if (Math.abs(p.cx - hx) <= HANDLE && Math.abs(p.cy - hy) <= HANDLE) {
          this.drag = { kind: 'resize', index: this.selected, corners, start: p,
                        from: this.places[this.selected].outline.slice(), rect: null };
          return;
        }
      }
    }
    // The last place drawn lies on top; a click selects it.
    for (let i = this.places.length - 1; i >= 0; --i) {
      const r = this.places[i].outline;
      if (p.x >= r[0] && p.x <= r[2] && p.y >= r[1] && p.y <= r[3]) {
        this.callbacks.select(i);
        this.drag = { kind: 'move', index: i, start: p, from: r.slice(), rect: null };
        return;
      }
    }
    this.drag = { kind: 'draw', index: -1, start: p, rect: null };
  }

  move(e) {
    if (!this.drag) return;
    const p = this.point(e);
    const d = this.drag;
    const W = this.width - 1, H = this.height - 1;
    if (d.kind === 'draw') {
      const x = this.clamp(p.x, W), y = this.clamp(p.y, H);
      const sx = this.clamp(d.start.x, W), sy = this.clamp(d.start.y, H);
      d.rect = [Math.min(x, sx), Math.min(y, sy), Math.max(x, sx), Math.max(y, sy)];
    } else if (d.kind === 'move') {
      const w = d.from[2] - d.from[0], h = d.from[3] - d.from[1];
      const x1 = this.clamp(d.from[0] + p.x - d.start.x, W - w);
      const y1 = this.clamp(d.from[1] + p.y - d.start.y, H - h);
      d.rect = [x1, y1, x1 + w, y1 + h];
    } else {
      const r = d.from.slice();
      const dx = p.x - d.start.x, dy = p.y - d.start.y;
      if (d.corners.includes('x1')) r[0] = this.clamp(Math.min(r[0] + dx, r[2]), W);
      if (d.corners.includes('x2')) r[2] = this.clamp(Math.max(r[2] + dx, r[0]), W);
      if (d.corners.includes('y1')) r[1] = this.clamp(Math.min(r[1] + dy, r[3]), H);
      if (d.corners.includes('y2')) r[3] = this.clamp(Math.max(r[3] + dy, r[1]), H);
      d.rect = r;
    }
    this.callbacks.readout(d.rect ? d.rect.join(', ') : '');
    this.draw();
  }

  up() {
    const d = this.drag;
    if (!d) return;
    this.drag = null;
    this.callbacks.readout('');
    if (d.rect && (d.kind !== 'draw' || (d.rect[2] > d.rect[0] && d.rect[3] > d.rect[1]))) {
      const same = d.from && d.rect.every((v, k) => v === d.from[k]);
      if (!same) this.callbacks.commit(d.kind, d.index, d.rect);
    } else if (d.kind === 'draw') {
      this.callbacks.select(-1);
    }
    this.draw();
  }

  // Esc: the drag ends where it began.
  cancel() {
    if (!this.drag) return false;
    this.drag = null;
    this.callbacks.readout('');
    this.draw();
    return true;
  }
}
