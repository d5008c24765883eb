// Whether an element can take the focus now, and the first that can in a part of the page.

/** Whether the element is on the page and can take the focus now. */
export function canTakeFocus(element: Element | null | undefined): element is HTMLElement {
  if (!(element instanceof HTMLElement) || !element.isConnected) return false;
  if (element.matches(":disabled")) return false;
  if (element.closest("[inert], [hidden], dialog:not([open])") !== null) return false;
  return element.tabIndex >= 0 || element.hasAttribute("tabindex");
}

/** The first control in `root` that can take the focus. */
export function firstFocusable(root: Element): HTMLElement | null {
  const candidates = root.querySelectorAll("button, input, select, textarea, a[href], [tabindex]");
  for (const candidate of candidates) if (canTakeFocus(candidate)) return candidate;
  return null;
}
