// Undo and redo over whole snapshots of the content: every change since the page opened.
export class History {
  constructor() {
    this.done = [];
    this.undone = [];
  }
  // Called with the content as it was before a change.
  record(snapshot) {
    this.done.push(snapshot);
    this.undone = [];
  }
  undo(current) {
    if (!this.done.length) return null;
    this.undone.push(current);
    return this.done.pop();
  }
  redo(current) {
    if (!this.undone.length) return null;
    this.done.push(current);
    return this.undone.pop();
  }
  // Every snapshot, for what a save changes in all of them (the places' origins).
  all() {
    return this.done.concat(this.undone);
  }
}
