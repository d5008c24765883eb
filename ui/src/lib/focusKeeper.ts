// Keeps the keyboard's place. When the element with the focus goes away (removed, disabled, made
// inert, or its dialog closed), the browser drops the focus on the page's body and a keyboard user
// starts again from the top. The keeper then gives the focus to the first place the screens named
// for that element that can take it, else to the open cover (the lock screen). A place that can
// not take the focus yet (under the lock cover) is tried again when the page changes in a way that
// can give it one: an element added, or one enabled, shown or let out from under a cover.
import { useCallback, useEffect, useRef } from "react";
import { canTakeFocus, firstFocusable } from "./focusable";
import { blockAt, controlsAround, nearPlace, placeOfRemoved, type ReadingPlace } from "./readingOrder";
import { entryControl, shownScreen } from "./screenEntry";

export { canTakeFocus, firstFocusable } from "./focusable";

/** A place for the focus, looked up when it is needed. */
export type FocusTarget = () => Element | null | undefined;

/** Where the focus goes when `focused`, inside the element the plan is given for, goes away. */
export type FocusPlan = (focused: Element) => FocusTarget[];

/** How many places one lost focus remembers, its own and those it stood in for. */
const MAX_TARGETS = 24;
const WATCHED_ATTRIBUTES = ["disabled", "inert", "hidden", "open"];

const plans = new Map<Element, FocusPlan>();
const covers: Element[] = [];
/** What each cover names as the last places for a focus that leaves it. */
const coverPlaces = new Map<Element, FocusTarget[]>();
/** Elements a plan names by a key of its own (a row by its secret's name), found without a search. */
const places = new Map<string, Element>();

interface Kept {
  /** The element that has (or last had) the focus. */
  element: Element;
  /** The element itself and what the plans around it name, innermost first. */
  own: FocusTarget[];
  /** The places of the focus it stands in for (the control under the lock cover), tried after its own. */
  inherited: FocusTarget[];
  /** Left on purpose (a click on the page): the keeper moves it no more. */
  letGo?: boolean;
  /** Blurred to the body while it could take the focus: let go, unless it went with the change that blurred it. */
  leaving?: true;
  /** Taken off its element on purpose (the passphrase field once unlocked). */
  released?: true;
  /** Nowhere to go when last tried: tried again only when the page changes in a way that can give it a place. */
  stranded?: true;
  /** The screens around the element when it took the focus, innermost first, for a place no plan names. */
  screens: Element[];
  /** Whether it was inside the main window's screen region, whose screen is replaced as a whole. */
  inRegion: boolean;
  /** Where a removed element stood, once the change that removed it says. */
  removedAt?: ReadingPlace;
  /** Pressed or submitted: disabled after that, its own action runs and it keeps the place until back or gone. */
  activated?: true;
  /** The last places of a focus in a cover, once the cover goes: tried after every other. */
  last?: FocusTarget[];
  /** The focus it took over while that could still take it, for a cover that took it as it came. */
  cameFrom?: Kept;
}

let kept: Kept | null = null;

function onBody(): boolean {
  const active = document.activeElement;
  return active === null || active === document.body || active === document.documentElement;
}

/**
 * Whether the kept focus is lost: on the page's body, or still on its element once that can take
 * it no more (some browsers keep the focus on a control made inert, hidden or disabled until they
 * next draw, where it takes no key).
 */
function lost(record: Kept): boolean {
  return onBody() || (document.activeElement === record.element && !canTakeFocus(record.element));
}

/** Focuses the element when it can take the focus; false when it did not (a modal dialog elsewhere). */
function tryFocus(element: Element | null | undefined): boolean {
  if (!canTakeFocus(element)) return false;
  element.focus();
  return document.activeElement === element;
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

/** Where a kept focus goes, in order: its own places, then those it stands in for. */
function targetsOf(record: Kept): FocusTarget[] {
  return [...record.own.slice(0, MAX_TARGETS), ...record.inherited, ...(record.last ?? [])].slice(0, MAX_TARGETS + (record.last?.length ?? 0));
}

/** The last places the cover around an element names for it, if it is in one. */
function lastPlacesOf(element: Element): FocusTarget[] | undefined {
  for (const [cover, places] of coverPlaces) if (cover.contains(element)) return places;
  return undefined;
}

/** The screens around an element, innermost first. */
function screensOf(element: Element): Element[] {
  const screens: Element[] = [];
  for (let node = element.closest("[data-screen]"); node !== null; node = node.parentElement?.closest("[data-screen]") ?? null) screens.push(node);
  return screens;
}

/** One way of placing a lost focus: true when the focus took it. */
type Placing = () => boolean;

/**
 * Where a focus goes that no plan placed: the nearest control that stays in its screen, in reading
 * order (the next one, else the one before), else the entry of the screen shown now. A screen
 * replaced as a whole (the region's) has no neighbours to give: the new one's entry does. A
 * neighbour more than a screenful away (past a long list of rows with no control, a press that
 * grew the list above it) would carry the view with it: the block at the place holds the focus
 * instead, so the keys go on from there.
 */
function nearestOf(record: Kept): Placing[] {
  const place: ReadingPlace | undefined = record.element.isConnected ? { element: record.element } : record.removedAt;
  const scope = record.screens.find((screen) => screen.isConnected);
  const replaced = scope === undefined || (record.inRegion && scope.querySelector("[data-screen-region]") !== null);
  if (!replaced && place !== undefined) {
    const around = controlsAround(scope, place);
    const near = nearPlace(around, place);
    const block = near.length === 0 && around.length > 0 ? blockAt(place) : null;
    const placings = (near.length > 0 ? near : around).map((control) => () => tryFocus(control));
    if (block !== null) placings.unshift(() => holdIn(block));
    if (placings.length > 0) return placings;
  }
  const screen = replaced ? (record.inRegion ? shownScreen() : null) : scope;
  const entry = screen === null || screen === undefined ? null : entryControl(screen);
  if (entry !== null) return [() => tryFocus(entry)];
  // A screen with no control (a new one still loading, or one whose last control went): its region
  // holds the focus until it has one.
  return record.inRegion ? [holdInRegion] : [];
}

/**
 * The part of the page the keeper gave the focus to while it has no control to give it: the screen
 * region while its screen has none yet, or the block at a removed control's place.
 */
let holding: HTMLElement | null = null;

/**
 * Gives the focus to a part of the page, which takes it only while it holds it: one that could
 * take the focus would take a click on its blank space, or a focus the browser moves up.
 */
function holdIn(element: HTMLElement): boolean {
  // Under the lock cover the page is inert: the cover takes the focus instead.
  if (element.closest("[inert], [hidden]") !== null) return false;
  element.tabIndex = -1;
  holding = element;
  element.focus();
  if (document.activeElement === element) return true;
  letHeldGo();
  return false;
}

function holdInRegion(): boolean {
  const region = document.querySelector("[data-screen-region]");
  return region instanceof HTMLElement && holdIn(region);
}

function letHeldGo(): void {
  holding?.removeAttribute("tabindex");
  holding = null;
}

/** Hands the focus the region holds to its screen's entry, once the screen has one. */
function passOnHeld(): void {
  if (holding === null || document.activeElement !== holding || !holding.matches("[data-screen-region]")) return;
  const screen = shownScreen();
  const entry = screen === null ? null : entryControl(screen);
  if (entry !== null) entry.focus();
}

/** Whether a control disabled by its own action holds the place: still there, only disabled. */
function held(record: Kept): boolean {
  const element = record.element;
  return record.activated === true && element.isConnected && element.matches(":disabled") && element.closest("[inert], [hidden], dialog:not([open])") === null;
}

/** Tells a focus let go from one that went with its element, once the change that blurred it is done. */
function decideLetGo(record: Kept): void {
  if (record.leaving !== true) return;
  delete record.leaving;
  record.letGo = canTakeFocus(record.element);
}

/** Watches the page for the changes that take the focus's element away or give it a place. */
let observer: MutationObserver | null = null;

/** Puts a lost focus on the first place that can take it, else on the open cover. */
export function settleFocus(): void {
  if (kept === null) return;
  // Its element gone before the change that removed it was delivered (a blur on its way out asks
  // for a place first): that change, still queued, says where it stood.
  if (!kept.element.isConnected && kept.removedAt === undefined) {
    const pending = observer?.takeRecords() ?? [];
    if (pending.length > 0) noteChanges(pending);
    if (kept === null) return;
  }
  decideLetGo(kept);
  if (kept.letGo === true || !lost(kept)) return;
  // The screens' plans first: one can tell that the part a held control stands in has moved on
  // (the next step of a card shown while its button is still disabled).
  for (const target of targetsOf(kept)) if (tryFocus(target())) return;
  if (held(kept)) {
    kept.stranded = true;
    return;
  }
  if (kept.released !== true) {
    for (const placing of nearestOf(kept)) if (placing()) return;
  }
  // A focus let go on purpose is not pulled back into the cover.
  const cover = covers.at(-1);
  if (cover && !kept.released && tryFocus(firstFocusable(cover) ?? cover)) return;
  kept.stranded = true;
}

/** Whether a change of the page can give a place to a focus that had none: an element added, or one enabled, shown or uncovered. */
function canGivePlace(records: MutationRecord[]): boolean {
  for (const record of records) {
    if (record.type === "attributes") return true;
    for (const node of record.addedNodes) if (node.nodeType === Node.ELEMENT_NODE) return true;
  }
  return false;
}

/** What a change tells before the focus is placed: a held focus passed on, where a removed element stood. */
function noteChanges(records: MutationRecord[]): void {
  passOnHeld();
  if (kept === null || kept.element.isConnected || kept.removedAt !== undefined) return;
  const place = placeOfRemoved(kept.element, records);
  if (place !== null) {
    kept.removedAt = place;
    delete kept.stranded;
  }
}

function onChange(records: MutationRecord[]): void {
  noteChanges(records);
  if (kept === null) return;
  if (kept.stranded === true && !canGivePlace(records)) return;
  settleFocus();
}

/**
 * Takes the focus off the element that has it, or that lost it, when it `matches` (a passphrase
 * field once unlocked), and gives it back to the place that element stood in for, if any.
 */
export function releaseFocus(matches: (element: Element) => boolean): void {
  const active = document.activeElement;
  const element = active instanceof HTMLElement && matches(active) ? active : kept !== null && matches(kept.element) ? kept.element : null;
  if (element === null) return;
  // The places it stood in for, not its own: released again (the cover's own release after the
  // unlock form's), it still stands in for them.
  const before = kept?.element === element ? kept.inherited : [];
  if (element === active && active instanceof HTMLElement) active.blur();
  kept = { element, own: [], inherited: before, released: true, screens: [], inRegion: false, last: lastPlacesOf(element) };
  settleFocus();
}

function onFocusIn(event: FocusEvent): void {
  const element = event.target;
  if (!(element instanceof Element) || element === document.body) return;
  if (element !== holding) letHeldGo();
  const previous = kept;
  // One step back only: what the previous focus took over itself is no more needed.
  if (previous !== null) delete previous.cameFrom;
  kept = {
    element,
    own: targetsFor(element).slice(0, MAX_TARGETS),
    inherited: previous === null ? [] : inheritedFrom(previous, element),
    screens: screensOf(element),
    inRegion: element.closest("[data-screen-region]") !== null,
    last: lastPlacesOf(element),
    cameFrom: previous ?? undefined,
  };
}

/** Notes that the control with the focus was pressed, or its form submitted, before it is disabled. */
function onActivate(event: Event): void {
  const target = event.target;
  if (kept === null || !(target instanceof Node)) return;
  if (kept.element.contains(target) || target.contains(kept.element)) kept.activated = true;
}

/**
 * What a newly focused element stands in for. Standing in for a place that went away (the lock
 * cover's field for the row it covered), it remembers that place, for when the stand-in goes in
 * turn; so does a released stand-in that takes the focus again. The focus moving about the cover
 * that stands in, or leaving the window and coming back, keeps what it stands in for.
 */
function inheritedFrom(previous: Kept, element: Element): FocusTarget[] {
  if (previous.letGo === true) return [];
  if (previous.released) return previous.inherited;
  if (previous.element !== element && !canTakeFocus(previous.element)) return targetsOf(previous);
  if (previous.element === element || covers.some((cover) => cover.contains(previous.element) && cover.contains(element))) return previous.inherited;
  return [];
}

function onFocusOut(event: FocusEvent): void {
  if (event.relatedTarget !== null || kept === null || kept.element !== event.target) return;
  const element = kept.element;
  // Left for the page's body while it could still take the focus: let go on purpose (a click on a
  // blank area, a field that leaves itself) if it still can once the change that blurred it is
  // done, for a browser blurs an element it is about to remove while the element is still there.
  // A window that loses the focus keeps its element focused: not let go.
  if (document.activeElement === element) return;
  // Blurred because it went (made inert, disabled): the change that did it may have been seen
  // already, while the element still held the focus, so the focus is placed now.
  if (!canTakeFocus(element)) {
    queueMicrotask(settleFocus);
    return;
  }
  const record = kept;
  record.leaving = true;
  queueMicrotask(() => decideLetGo(record));
}

/** Starts keeping the focus's place in the document; the returned function stops it. */
export function installFocusKeeper(): () => void {
  const watcher = new MutationObserver(onChange);
  watcher.observe(document.documentElement, { subtree: true, childList: true, attributes: true, attributeFilter: WATCHED_ATTRIBUTES });
  observer = watcher;
  document.addEventListener("focusin", onFocusIn, true);
  document.addEventListener("focusout", onFocusOut, true);
  document.addEventListener("click", onActivate, true);
  document.addEventListener("submit", onActivate, true);
  return () => {
    watcher.disconnect();
    if (observer === watcher) observer = null;
    document.removeEventListener("focusin", onFocusIn, true);
    document.removeEventListener("focusout", onFocusOut, true);
    document.removeEventListener("click", onActivate, true);
    document.removeEventListener("submit", onActivate, true);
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
 * A ref that names its element for the plans (a row by its secret's name): `focusPlace` finds it
 * without searching the page, however long the list it is in.
 */
export function useFocusPlace<T extends Element>(name: string): (element: T | null) => () => void {
  return useCallback(
    (element: T | null) => {
      if (element === null) return () => undefined;
      places.set(name, element);
      return () => {
        if (places.get(name) === element) places.delete(name);
      };
    },
    [name],
  );
}

/** The element named `name` by `useFocusPlace`, if it is on the page. */
export function focusPlace(name: string): Element | undefined {
  return places.get(name);
}

/**
 * A ref for a cover over the page (the lock cover): a lost focus with nowhere else to go goes to
 * its first control, and so does a focus left on the page once no dialog holds it. A focus that
 * leaves the cover goes back to the place it stood in for, else to the `last` places.
 */
export function useFocusCover<T extends Element>(last: FocusTarget[] = []): (element: T | null) => () => void {
  const latest = useRef(last);
  useEffect(() => {
    latest.current = last;
  });
  return useCallback((element: T | null) => {
    if (element === null) return () => undefined;
    covers.push(element);
    // Looked up when tried: the places' own lookups run then.
    coverPlaces.set(element, [() => firstOf(latest.current)]);
    // Its own control took the focus as it came, from a part of the page not yet behind it (a menu
    // in a layer of its own): the cover stands in for that place.
    const from = kept?.cameFrom;
    if (kept !== null && from !== undefined && kept.inherited.length === 0 && element.contains(kept.element) && !element.contains(from.element))
      kept.inherited = targetsOf(from);
    settleFocus();
    return () => {
      covers.splice(covers.indexOf(element), 1);
      coverPlaces.delete(element);
    };
  }, []);
}

/** The first of the places that can take the focus now. */
function firstOf(places: FocusTarget[]): Element | null {
  for (const place of places) {
    const element = place();
    if (canTakeFocus(element)) return element;
  }
  return null;
}
