// The page's native modal dialogs, in the order they were shown, and those the lock cover holds
// back. The cover is drawn on the page, not in the browser's top layer, where every modal dialog
// would stay above it with the focus and the keys: under the cover a dialog leaves the top layer
// (closed, its content and state kept) and comes back in its place, the topmost with its focus,
// once the cover goes.
import { firstFocusable } from "./focusable";
import { placeOf, returnTo, type TypingPlace } from "./typingPlace";

/** Every shown or held dialog, the first shown first. */
const order: HTMLDialogElement[] = [];
/** The dialogs held under the cover, each with the place that had its focus, caret and all. */
const held = new Map<HTMLDialogElement, TypingPlace | null>();

function forget(dialog: HTMLDialogElement): void {
  const at = order.indexOf(dialog);
  if (at >= 0) order.splice(at, 1);
  held.delete(dialog);
}

/** Shows the dialog modally above every other. */
export function showModal(dialog: HTMLDialogElement): void {
  forget(dialog);
  dialog.showModal();
  order.push(dialog);
}

/** Closes the dialog for good (its owner closed it), held or not. */
export function closeModal(dialog: HTMLDialogElement): void {
  forget(dialog);
  blurInside(dialog);
  if (dialog.open) dialog.close();
}

/**
 * Holds the dialog under the cover, keeping its place among the others: `focused` gets the focus
 * back when it shows again. A dialog opened while covered takes its place above the others.
 */
export function holdModal(dialog: HTMLDialogElement, focused: HTMLElement | null): void {
  if (!order.includes(dialog)) order.push(dialog);
  held.set(dialog, focused === null ? null : placeOf(focused));
  blurInside(dialog);
  if (dialog.open) dialog.close();
}

/** Whether the dialog is held under the cover. */
export function isHeld(dialog: HTMLDialogElement): boolean {
  return held.has(dialog);
}

/**
 * Shows again every dialog the cover held, in their order, and gives the focus to the topmost one's
 * element, else its first control. Called once the cover's commit is done, after every dialog has
 * heard of it.
 */
export function showHeld(): void {
  if (held.size === 0) return;
  let top: HTMLDialogElement | null = null;
  for (const dialog of [...order]) {
    if (!held.has(dialog)) continue;
    if (!dialog.isConnected) {
      forget(dialog);
      continue;
    }
    dialog.showModal();
    top = dialog;
  }
  const place = top === null ? null : held.get(top);
  held.clear();
  if (top === null) return;
  if (place == null || !top.contains(place.element) || !returnTo(place)) firstFocusable(top)?.focus();
}

// A field that keeps the focus while its dialog hides goes on blinking its caret unseen, and
// WebKit repaints for it every frame until reload.
function blurInside(dialog: HTMLDialogElement): void {
  const focused = document.activeElement;
  if (focused instanceof HTMLElement && dialog.contains(focused)) focused.blur();
}
