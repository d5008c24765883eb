// The focus on a new screen: a control that goes with the screen it was on (a row that opens the
// secret's page, "Back to Secrets", the palette's input for an action that changes screens) hands
// the focus to the new screen's first control, not to the page's body.
import type { FocusTarget } from "../../lib/focusKeeper";
import { entryControl, shownScreen } from "../../lib/screenEntry";

export { shownScreen } from "../../lib/screenEntry";

/** The entry control of the screen shown now, once it is another than `before`. */
export function newScreenControl(before: Element | null): HTMLElement | null {
  const now = shownScreen();
  return now !== null && now !== before ? entryControl(now) : null;
}

/** For the region's focus keeper: a focus lost with its screen goes to the next screen's first control. */
export function screenFocusPlan(): FocusTarget[] {
  const before = shownScreen();
  return [() => newScreenControl(before)];
}
