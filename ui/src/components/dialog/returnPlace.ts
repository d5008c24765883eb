// Where a closing dialog puts the focus back: its opener while that can take it, else the first
// control of the card the opener stood in (a confirmed action that took its row or disabled its
// button), so the keyboard stays at the part of the screen the question was about.
import { canTakeFocus, firstFocusable } from "../../lib/focusKeeper";

/** The card, or failing one the section, an element sits in. */
const CARD = ".card, section";

/** The opener's card, noted when the dialog opens: the opener may be gone when it closes. */
export function cardOf(opener: Element | null): Element | null {
  return opener?.parentElement?.closest(CARD) ?? null;
}

/** The opener when it can take the focus, else the first control of its card while that stands. */
export function returnPlace(opener: HTMLElement | null, card: Element | null): HTMLElement | null {
  if (canTakeFocus(opener)) return opener;
  return card?.isConnected ? firstFocusable(card) : null;
}
