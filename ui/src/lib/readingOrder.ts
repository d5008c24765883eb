// The controls next to a place in the page's reading order: where the focus goes when the control
// it was on goes and no screen named a place for it.
import { canTakeFocus } from "./focusable";

/**
 * A place in the document: an element still there, or the gap a removed one left, between
 * `parent`'s children (before `next`, or at the end when `next` is null).
 */
export type ReadingPlace = { element: Element } | { parent: Node; next: Node | null };

const CANDIDATES = "button, input, select, textarea, a[href], summary, [tabindex]";
/** How many controls on each side are tried, so a modal layer elsewhere cannot make it walk a whole list. */
const MOST_TRIED = 24;

/** Whether the element is a control a keyboard user stands on (not a heading that only takes a script's focus). */
function takesKeys(element: HTMLElement): boolean {
  return element.tabIndex >= 0 || element.hasAttribute("role");
}

/** Whether `candidate` comes after the place in reading order. */
function follows(place: ReadingPlace, candidate: Element): boolean {
  if ("element" in place) {
    return !place.element.contains(candidate) && (place.element.compareDocumentPosition(candidate) & Node.DOCUMENT_POSITION_FOLLOWING) !== 0;
  }
  if (place.next !== null) return place.next === candidate || place.next.contains(candidate) || (place.next.compareDocumentPosition(candidate) & Node.DOCUMENT_POSITION_FOLLOWING) !== 0;
  return !place.parent.contains(candidate) && (place.parent.compareDocumentPosition(candidate) & Node.DOCUMENT_POSITION_FOLLOWING) !== 0;
}

/** Whether the place can still be found in the page. */
export function placeStands(place: ReadingPlace): boolean {
  if ("element" in place) return place.element.isConnected;
  return place.parent.isConnected && (place.next === null || place.next.parentNode === place.parent);
}

/**
 * The controls of `scope` next to the place, nearest first: those after it, then those before it
 * from the nearest back. Only those that can take the focus now.
 */
export function controlsAround(scope: Element, place: ReadingPlace): HTMLElement[] {
  if (!placeStands(place)) return [];
  const controls = [...scope.querySelectorAll(CANDIDATES)].filter((element): element is HTMLElement => canTakeFocus(element) && takesKeys(element));
  const firstAfter = controls.findIndex((control) => follows(place, control));
  const split = firstAfter === -1 ? controls.length : firstAfter;
  const after = controls.slice(split, split + MOST_TRIED);
  const before = controls.slice(Math.max(0, split - MOST_TRIED), split).reverse();
  // A control inside the removed or disabled element itself is no neighbour.
  const inside = (control: Element) => "element" in place && place.element.contains(control);
  return [...after, ...before].filter((control) => !inside(control));
}

/** Where a removed `element` stood, from the changes that removed it (or its ancestor), if they say. */
export function placeOfRemoved(element: Element, records: readonly MutationRecord[]): ReadingPlace | null {
  let node: Node = element;
  for (let depth = 0; depth < 64; depth++) {
    const record = records.find((entry) => [...entry.removedNodes].some((removed) => removed === node || removed.contains(node)));
    if (record === undefined) return null;
    if (record.target.isConnected) {
      const next = record.nextSibling?.parentNode === record.target ? record.nextSibling : null;
      if (next !== null || record.nextSibling === null) return { parent: record.target, next };
      const previous = record.previousSibling?.parentNode === record.target ? record.previousSibling : null;
      return { parent: record.target, next: previous === null ? record.target.firstChild : previous.nextSibling };
    }
    node = record.target;
  }
  return null;
}

/** The element just before the place's gap, if any. */
function elementBefore(place: { parent: Node; next: Node | null }): Element | null {
  let node = place.next === null ? place.parent.lastChild : place.next.previousSibling;
  while (node !== null && !(node instanceof Element)) node = node.previousSibling;
  return node;
}

/** How far down the window the place stands, when it can be told: the gap's edge, or the element's middle. */
function placeY(place: ReadingPlace): number | null {
  if ("element" in place) {
    if (place.element.getClientRects().length === 0) return null;
    const box = place.element.getBoundingClientRect();
    return box.top + box.height / 2;
  }
  if (place.next instanceof Element) return place.next.getBoundingClientRect().top;
  const before = elementBefore(place);
  if (before !== null) return before.getBoundingClientRect().bottom;
  return place.parent instanceof Element ? place.parent.getBoundingClientRect().top : null;
}

/** The controls within a screenful of the place: focusing one farther would carry the view away. */
export function nearPlace(controls: HTMLElement[], place: ReadingPlace): HTMLElement[] {
  const y = placeY(place);
  if (y === null) return controls;
  return controls.filter((control) => {
    const box = control.getBoundingClientRect();
    const away = box.top > y ? box.top - y : Math.max(0, y - box.bottom);
    return away <= window.innerHeight;
  });
}

/**
 * The block at a removed element's gap that can stand for it: the element before the gap, or the
 * last of its children down to one no taller than a screenful (the last row of a long list).
 */
export function blockAt(place: ReadingPlace): HTMLElement | null {
  if ("element" in place) return null;
  let block: Element | null = elementBefore(place) ?? (place.next instanceof Element ? place.next : null);
  while (block instanceof HTMLElement && block.lastElementChild !== null && block.getBoundingClientRect().height > window.innerHeight) block = block.lastElementChild;
  return block instanceof HTMLElement && block.getClientRects().length > 0 ? block : null;
}
