// Unsaved edits hold every way out of the screen part that has them (another secret, another
// screen, another tab, the pane closed): the way out is handed to each editor with changes in
// turn, which asks the user (or saves, for an editor that saves when left) and lets it go on, or
// not. Several editors can hold at once (the fields' edits and the notes): the way out goes only
// once every one of them let it.

/** A way out held back: `proceed` takes it, `stay` tells whoever started it that it is off. */
export interface LeaveRequest {
  proceed: () => void;
  stay?: () => void;
}

type Asker = (request: LeaveRequest) => void;

const askers: Asker[] = [];

/** Hands every way out to `ask` until the returned release is called. */
export function holdLeaving(ask: Asker): () => void {
  askers.push(ask);
  return () => {
    const at = askers.indexOf(ask);
    if (at >= 0) askers.splice(at, 1);
  };
}

/** Whether an editor with changes holds the ways out now. */
export function leavingHeld(): boolean {
  return askers.length > 0;
}

/** Takes a way out once every editor that holds them let it go; the first that keeps it stops it. */
export function leaveWhenFree(proceed: () => void, stay?: () => void): void {
  const asked = [...askers];
  const next = (from: number) => {
    // An editor released while an earlier one asked (saved, discarded, gone) holds nothing now.
    let at = from;
    while (at < asked.length && !askers.includes(asked[at] as Asker)) at++;
    const ask = asked[at];
    if (ask === undefined) proceed();
    else ask(stay === undefined ? { proceed: () => next(at + 1) } : { proceed: () => next(at + 1), stay });
  };
  next(0);
}
