// Keeps the keyboard's place. When the element with the focus goes away (removed, disabled, made
// inert, or its dialog closed), the browser drops the focus on the page's body and a keyboard user
// starts again from the top. The keeper then gives the focus to the first place the screens named
// for that element that can take it, else to the open cover (the lock screen). A place that can
// not take the focus yet (under the lock cover) is tried again each time the page changes.
import { useCallback, useEffect, useRef } from "react";

/** A place for the focus, looked up when it is needed. */
export type FocusTarget = () => Element | null | undefined;

/** Where the focus goes when `focused`, inside the element the plan is given for, goes away. */
export type FocusPlan = (focused: Element) => FocusTarget[];

/** How many places one lost focus remembers, its own and those it stood in for. */
const MAX_TARGETS = 24;
const WATCHED_ATTRIBUTES = ["disabled", "inert", "hidden", "open"];

const plans = new Map<Element, FocusPlan>();
const covers: Element[] = [];
/** The element that has (or last had) the focus and where to send it when it goes. */
let kept: { element: Element; targets: FocusTarget[]; letGo?: boolean; released?: true } | null = null;

/** Whether the element is on the page and can take the focus now. */
export function canTakeFocus(element: Element | null | undefined): element is HTMLElement {
  if (!(element instanceof HTMLElement) || !element.isConnected) return false;
  if (element.matches(":disabled")) return false;
  if (element.closest("[inert], [hidden], dialog:not([open])") !== null) return false;
  return element.tabIndex >= 0 || element.hasAttribute("tabindex");
}

function onBody(): boolean {
  const active = document.activeElement;
  return active === null || active === document.body || active === document.documentElement;
}

/** Focuses the element when it can take the focus; false when it did not (a modal dialog elsewhere). */
function tryFocus(element: Element | null | undefined): boolean {
  if (!canTakeFocus(element)) return false;
  element.focus();
  return document.activeElement === element;
}

function firstFocusable(root: Element): HTMLElement | null {
  const candidates = root.querySelectorAll("button, input, select, textarea, a[href], [tabindex]");
  for (const candidate of candidates) if (canTakeFocus(candidate)) return candidate;
  return null;
}

/** The element itself, then what each plan around it names, innermost first. */
function targetsFor(element: Element): FocusTarget[] {
  const targets: FocusTarget[] = [() => element];
  for (let node: Element | null = element; node !== null; node = node.parentElement) {
    const plan = plans.get(node);
    if (plan) targets.push(...plan(element));
  }
  return targets;
}

/** Puts a lost focus on the first place that can take it, else on the open cover. */
export function settleFocus(): void {
  if (kept === null || !onBody() || (kept.letGo === true && canTakeFocus(kept.element))) return;
  for (const target of kept.targets) if (tryFocus(target())) return;
  // A focus let go on purpose is not pulled back into the cover.
  const cover = covers.at(-1);
  if (cover && !kept.released) tryFocus(firstFocusable(cover));
}

/**
 * Takes the focus off the element that has it, or that lost it, when it `matches` (a passphrase
 * field once unlocked), and gives it back to the place that element stood in for, if any.
 */
export function releaseFocus(matches: (element: Element) => boolean): void {
  const active = document.activeElement;
  const element = active instanceof HTMLElement && matches(active) ? active : kept !== null && matches(kept.element) ? kept.element : null;
  if (element === null) return;
  const before = kept?.element === element ? kept.targets.slice(1) : [];
  if (element === active && active instanceof HTMLElement) active.blur();
  kept = { element, targets: before, released: true };
  settleFocus();
}

function onFocusIn(event: FocusEvent): void {
  const element = event.target;
  if (!(element instanceof Element) || element === document.body) return;
  const previous = kept;
  const targets = targetsFor(element);
  // Standing in for a place that went away (the lock cover's field for the row it covered), the
  // new place remembers it, for when the stand-in goes in turn; so does a released stand-in that
  // takes the focus again.
  if (previous !== null && (previous.released || (previous.element !== element && !canTakeFocus(previous.element)))) {
    targets.push(...previous.targets);
  }
  kept = { element, targets: targets.slice(0, MAX_TARGETS) };
}

function onFocusOut(event: FocusEvent): void {
  const element = event.target;
  if (event.relatedTarget !== null || kept === null || kept.element !== element) return;
  // Still able to take the focus as it leaves: let go on purpose (a click on the page, a field
  // that leaves itself), and the body is where it is meant to be while the element stays.
  kept = { ...kept, letGo: canTakeFocus(kept.element) };
}

/** Starts keeping the focus's place in the document; the returned function stops it. */
export function installFocusKeeper(): () => void {
  const observer = new MutationObserver(settleFocus);
  observer.observe(document.documentElement, { subtree: true, childList: true, attributes: true, attributeFilter: WATCHED_ATTRIBUTES });
  document.addEventListener("focusin", onFocusIn, true);
  document.addEventListener("focusout", onFocusOut, true);
  return () => {
    observer.disconnect();
    document.removeEventListener("focusin", onFocusIn, true);
    document.removeEventListener("focusout", onFocusOut, true);
    kept = null;
  };
}

/**
 * A ref for the element whose plan it is: the focus lost from inside it goes to the places `plan`
 * names, looked up when the focus goes.
 */
export function useFocusPlan<T extends Element>(plan: FocusPlan): (element: T | null) => () => void {
  const latest = useRef(plan);
  useEffect(() => {
    latest.current = plan;
  });
  return useCallback((element: T | null) => {
    if (element === null) return () => undefined;
    plans.set(element, (focused) => latest.current(focused));
    return () => {
      plans.delete(element);
    };
  }, []);
}

/**
 * A ref for a cover over the page (the lock cover): a lost focus with nowhere else to go goes to
 * its first control, and so does a focus left on the page once no dialog holds it.
 */
export function useFocusCover<T extends Element>(): (element: T | null) => () => void {
  return useCallback((element: T | null) => {
    if (element === null) return () => undefined;
    covers.push(element);
    settleFocus();
    return () => {
      covers.splice(covers.indexOf(element), 1);
    };
  }, []);
}
