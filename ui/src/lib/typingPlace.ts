// Where the user was typing, to give it back as it was: the control and, in a text box, its
// caret or selection, which a focus given back by script would otherwise move.
import { canTakeFocus } from "./focusable";

/** Where the user was typing: the control and, in a text box, the selection it had. */
export interface TypingPlace {
  element: HTMLElement;
  selection: { start: number; end: number; direction: "forward" | "backward" | "none" } | null;
}

/** The controls that take typed text. */
export const TEXT_ENTRY = "textarea, input:not([type=button], [type=checkbox], [type=radio], [type=submit], [type=reset], [type=file])";

/** The place of `element` now, its selection included. */
export function placeOf(element: HTMLElement): TypingPlace {
  const box = element instanceof HTMLInputElement || element instanceof HTMLTextAreaElement ? element : null;
  // An input without a caret (a number, a date) has no selection to give back.
  const selection =
    box !== null && box.selectionStart !== null && box.selectionEnd !== null
      ? { start: box.selectionStart, end: box.selectionEnd, direction: box.selectionDirection ?? "none" }
      : null;
  return { element, selection };
}

/** Gives the focus back to the place, its selection as it was; false when it can not take it. */
export function returnTo(place: TypingPlace): boolean {
  const { element, selection } = place;
  if (!canTakeFocus(element)) return false;
  element.focus();
  if (selection !== null && (element instanceof HTMLInputElement || element instanceof HTMLTextAreaElement))
    element.setSelectionRange(selection.start, selection.end, selection.direction);
  return document.activeElement === element;
}
