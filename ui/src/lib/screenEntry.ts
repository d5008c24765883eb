// The control a screen of the main window is entered at, for a focus that went with what it was on.
import { canTakeFocus, firstFocusable } from "./focusable";

/** The screen the main window's region (marked `data-screen-region`) shows now. */
export function shownScreen(): Element | null {
  return document.querySelector("[data-screen-region] [data-screen]");
}

/**
 * The control a screen is entered at: its first, or, when that is a tab, the tab its row has
 * selected (the screen was opened at that tab).
 */
export function entryControl(screen: Element): HTMLElement | null {
  const first = firstFocusable(screen);
  if (first?.getAttribute("role") !== "tab") return first;
  const selected = first.closest("[role=tablist]")?.querySelector("[role=tab][aria-selected=true]");
  return canTakeFocus(selected) ? selected : first;
}

/** The entry control of the screen the main window shows now, when one shows. */
export function shownScreenEntry(): HTMLElement | null {
  const screen = shownScreen();
  return screen === null ? null : entryControl(screen);
}
