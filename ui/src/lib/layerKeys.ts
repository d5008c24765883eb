// Keys inside the page's inner layers (menus, list boxes, popovers, dialogs): a layer that uses a
// key takes it, and the page around it does not act on it too.

/** The inner layers a key can be pressed in: menus, list boxes, popovers and dialogs of every kind. */
const LAYER = "[role=menu], [role=listbox], [role=dialog], [role=alertdialog], dialog";

/** The innermost layer the element is in, if any. */
export function layerOf(element: EventTarget | null): Element | null {
  return element instanceof Element ? element.closest(LAYER) : null;
}

/**
 * Moves the focus to the next or previous enabled item of an open menu on ArrowDown or ArrowUp,
 * round at the ends, from its button as from an item; true when it took the key.
 */
export function moveInMenu(menu: Element | null, key: string): boolean {
  if (menu === null || (key !== "ArrowDown" && key !== "ArrowUp")) return false;
  const items = [...menu.querySelectorAll<HTMLElement>("[role=menuitem]:not(:disabled)")];
  if (items.length === 0) return true;
  const at = items.indexOf(document.activeElement as HTMLElement);
  const step = key === "ArrowDown" ? 1 : -1;
  const next = at < 0 ? (step > 0 ? 0 : items.length - 1) : (at + step + items.length) % items.length;
  items[next]?.focus();
  return true;
}
