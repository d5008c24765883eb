// Where the focus goes when a decided request's card goes: the same button (Deny or Approve) on
// the next card, else on the previous, else the screen's first control once no card is left.
import { firstFocusable, type FocusTarget } from "../../lib/focusKeeper";

export function approvalFocusPlan(focused: Element): FocusTarget[] {
  const card = focused.closest("li");
  const list = card?.parentElement;
  const screen = focused.closest("[data-screen]");
  if (!card || !list || !screen) return [];
  const kind = focused.matches(".btn-primary") ? ".btn-primary" : ".btn-ghost";
  const cards = [...list.children];
  const at = cards.indexOf(card);
  const others = [...cards.slice(at + 1), ...cards.slice(0, at).reverse()];
  const control = (c: Element) => (c.isConnected ? c.querySelector(kind) : null);
  const gone = () => !card.isConnected;
  return [() => control(card), ...others.map((other) => () => (gone() ? control(other) : null)), () => (gone() ? firstFocusable(screen) : null)];
}
