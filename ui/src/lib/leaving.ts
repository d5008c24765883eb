// Unsaved edits hold every way out of the screen part that has them (another secret, another
// screen, the pane closed): the way out is handed to the editor, which asks the user and lets it
// go on, or not. One editor holds at a time: the one with changes now.

/** A way out held back: `proceed` takes it, `stay` tells whoever started it that it is off. */
export interface LeaveRequest {
  proceed: () => void;
  stay?: () => void;
}

type Asker = (request: LeaveRequest) => void;

let asker: Asker | null = null;

/** Hands every way out to `ask` until the returned release is called. */
export function holdLeaving(ask: Asker): () => void {
  asker = ask;
  return () => {
    if (asker === ask) asker = null;
  };
}

/** Whether an editor with changes holds the ways out now. */
export function leavingHeld(): boolean {
  return asker !== null;
}

/** Takes a way out at once, or hands it to the editor that holds them. */
export function leaveWhenFree(proceed: () => void, stay?: () => void): void {
  if (asker === null) proceed();
  else asker(stay === undefined ? { proceed } : { proceed, stay });
}
