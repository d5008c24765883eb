// Tab and Shift+Tab going round the controls of a cover that holds the page (the lock cover):
// past its last control the focus comes back to its first, never to the page behind it or to no
// element at all.

const CONTROLS = "a[href], button, input, select, textarea, [tabindex]";

/** The cover's controls that Tab stops at, in document order. */
function tabStops(cover: HTMLElement): HTMLElement[] {
  return [...cover.querySelectorAll<HTMLElement>(CONTROLS)].filter(
    (el) => el.tabIndex >= 0 && !el.matches(":disabled") && el.closest("[inert]") === null && el.getClientRects().length > 0,
  );
}

/** Handles a Tab key inside `cover`: wraps round at its ends; other keys pass. */
export function cycleTab(cover: HTMLElement, event: Pick<KeyboardEvent, "key" | "shiftKey" | "preventDefault">): void {
  if (event.key !== "Tab") return;
  const stops = tabStops(cover);
  const first = stops[0];
  const last = stops[stops.length - 1];
  const active = document.activeElement;
  if (first === undefined || last === undefined) {
    event.preventDefault();
    return;
  }
  const inside = active instanceof HTMLElement && stops.includes(active);
  if (event.shiftKey && (!inside || active === first)) {
    event.preventDefault();
    last.focus();
  } else if (!event.shiftKey && (!inside || active === last)) {
    event.preventDefault();
    first.focus();
  }
}
