// The mouse's presses after a press that left a control busy. A double click, or two quick clicks,
// on a Save: the first press starts the work and the next ones come while it waits. They may land
// beside the control (its busy look moved or resized it, or the press closed the dialog it stood in
// and the focus went back to the busy control that opened it), or on another control that took its
// place (its card went), where the browser would move the focus and click what lies there. A press
// that goes on from the last one (soon after it, at about the same spot) while the focus, or the
// control the run of presses made busy, waits keeps the focus where it is and clicks nothing: the
// control's wait holds for the mouse as for the keys.

/** How soon a press goes on from the last one: the usual double-click time of the desktops. */
const REPEAT_MS = 500;
/** How far from the last press it may land, as the desktops' double-click distance. */
const REPEAT_PX = 8;

interface Press {
  x: number;
  y: number;
  at: number;
  /** The control the press was on, or the busy one a held press stood for. */
  control: Element | null;
}

let last: Press | null = null;
/** The press being held: its click (and double click) clicks nothing. */
let holding = false;

const isBusy = (element: Element | null): element is Element => element?.getAttribute("aria-busy") === "true";

/** The control waiting that a press going on from the last one is for, if any. */
function waiting(event: MouseEvent): Element | null {
  if (last === null || event.timeStamp - last.at > REPEAT_MS) return null;
  if (Math.hypot(event.clientX - last.x, event.clientY - last.y) > REPEAT_PX) return null;
  const active = document.activeElement;
  if (isBusy(active)) return active;
  // Its control went while busy (a decided request's card): the one in its place is not the one meant.
  return isBusy(last.control) ? last.control : null;
}

function swallow(event: Event): void {
  event.preventDefault();
  event.stopPropagation();
}

function onMouseDown(event: MouseEvent): void {
  const busy = waiting(event);
  holding = busy !== null;
  const pressed = event.target instanceof Element ? event.target.closest("button, [role], input, select, textarea, a[href]") : null;
  last = { x: event.clientX, y: event.clientY, at: event.timeStamp, control: busy ?? pressed };
  // Cancelled, the press moves no focus and starts no selection.
  if (holding) swallow(event);
}

function onClick(event: MouseEvent): void {
  if (holding) swallow(event);
}

function onDoubleClick(event: MouseEvent): void {
  if (holding) swallow(event);
  holding = false;
}

/** Starts holding such presses; the returned function stops it. */
export function installBusyPresses(): () => void {
  window.addEventListener("mousedown", onMouseDown, true);
  window.addEventListener("click", onClick, true);
  window.addEventListener("dblclick", onDoubleClick, true);
  return () => {
    window.removeEventListener("mousedown", onMouseDown, true);
    window.removeEventListener("click", onClick, true);
    window.removeEventListener("dblclick", onDoubleClick, true);
    last = null;
    holding = false;
  };
}
