// How long the journeys wait for the page, set once for the browser journeys and the program's.
// A step that takes a moment on a quiet machine can take many times that beside a parallel build:
// the bound only ends a wait for something that is not coming.

/** The bound of every wait for a state of the page (an element, a call, the focus). */
export const WAIT_MS = 30_000;

/** How often a condition is asked again while waited for. */
export const POLL_MS = 50;
