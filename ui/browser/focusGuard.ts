// After every key and click a journey sends, once the page has answered it, the focus must be on a
// visible control: a keyboard user who finds it on the body, on a container that takes no key, on
// something hidden or behind a modal layer has lost their place. A click may let it go elsewhere,
// but only where the browser itself puts it for that click (see CLICK_PLACE below). The page side
// notes each trusted key and press of a pointer as the page receives them; the journey side asks,
// once the page has answered, whether the focus stands where it may. Both the browser journeys and
// the program journeys use it.
import type { Locator, Mouse, Page } from "playwright-core";
import { POLL_MS, WAIT_MS } from "./waits";

/**
 * Notes, in the page, the last key or press of a pointer and where the focus was (for a key) or
 * where the browser gives it (for a click) when it came. It also holds the rule of a good focus
 * (`window.__testFocusGuard.fault()`), so the browser and the program ask the same question.
 *
 * - A control: a native control or link, or an element whose role takes keys (a tab, an option, a
 *   row of a grid...), or a part that took the focus while it holds no control yet (HOLDER), drawn (a box, not `visibility: hidden`), not inside `[inert]`, `[hidden]` or
 *   a closed dialog, and inside the topmost open modal layer when one is open (a native modal
 *   dialog or an `aria-modal` cover that takes the pointer): a control behind the lock cover is no
 *   place for the focus.
 * - After a key: a control, or the element the key was pressed on when it is still one the user
 *   may stand on (the body, when the key came there: a key on the body has not dropped the focus).
 * - After a click (CLICK_PLACE): a control, or the click's own place: where the browser put the
 *   focus for the press, before the page answered the click (the pressed element when it can take
 *   the focus in Chromium; in WebKit a pressed button does not take it, and the focus stays where
 *   it was), else the body (a click on text or a blank area lets the focus go). That place must
 *   still be where the user may stand; a click whose focused control then goes (a button that
 *   removes its row) leaves the focus to the page, which must give it to a control.
 */
export const FOCUS_GUARD = `(() => {
  if (window.__testFocusGuard) return;
  const ROLES = new Set(['button', 'link', 'tab', 'option', 'menuitem', 'menuitemcheckbox', 'menuitemradio', 'checkbox',
    'radio', 'switch', 'textbox', 'searchbox', 'combobox', 'slider', 'spinbutton', 'separator', 'treeitem', 'row',
    'gridcell', 'listbox', 'grid', 'tree', 'treegrid', 'menu', 'menubar', 'tablist', 'radiogroup', 'scrollbar']);
  const NATIVE = 'button, input:not([type=hidden]), select, textarea, a[href], summary, [contenteditable=""], [contenteditable="true"]';
  const onBody = (e) => e === null || e === document.body || e === document.documentElement;
  const name = (e) => {
    if (onBody(e)) return 'the page body';
    const label = e.getAttribute('aria-label') || e.getAttribute('title') || (e.textContent || '').trim().slice(0, 40);
    const cls = typeof e.className === 'string' && e.className.trim() !== '' ? '.' + e.className.trim().split(/\\s+/).slice(0, 2).join('.') : '';
    return e.tagName.toLowerCase() + cls + (label ? ' "' + label + '"' : '');
  };
  const focusable = (e) => e instanceof HTMLElement && (e.matches(NATIVE) || e.hasAttribute('tabindex'));
  // The topmost open modal layer: the last open native modal dialog or aria-modal cover that
  // holds the pointer too (a cover fading out lets it through: the page behind is live again).
  const modalLayer = () => {
    const layers = [...document.querySelectorAll('dialog[open], [aria-modal="true"]')]
      .filter((d) => (d.tagName !== 'DIALOG' || d.matches(':modal')) && d.getClientRects().length > 0 && getComputedStyle(d).pointerEvents !== 'none');
    return layers.at(-1) ?? null;
  };
  // Why the user can not stand on the element, or null when they can.
  const unfit = (e) => {
    if (!e.isConnected) return 'gone from the page';
    if (e.closest('[inert], [hidden], dialog:not([open])') !== null) return 'inert or hidden';
    if (e.matches(':disabled')) return 'disabled';
    const box = e.getBoundingClientRect();
    if (box.width === 0 && box.height === 0) return 'not drawn';
    if (getComputedStyle(e).visibility === 'hidden') return 'not drawn';
    const layer = modalLayer();
    if (layer !== null && !layer.contains(e)) return 'behind ' + name(layer);
    return null;
  };
  const isControl = (e) => e.matches(NATIVE) || ROLES.has(e.getAttribute('role') || '');
  const holdsControl = (e) => [...e.querySelectorAll(NATIVE + ', [tabindex]')].some((c) => unfit(c) === null && isControl(c));
  const guard = { keys: 0, clicks: 0, last: null, drops: [] };
  const whatOf = (last) => last.kind === 'key' ? last.key + ' pressed on ' + name(last.from) : 'a click on ' + name(last.target);
  // HELD: a control the last key or click acted on, disabled while its action runs and still there,
  // keeps the user's place: the focus waits for it on the body until it is back or gone.
  const held = (e) => {
    const last = guard.last;
    if (last === null || e === null || !e.isConnected || !e.matches(':disabled')) return false;
    if (e.closest('[inert], [hidden], dialog:not([open])') !== null) return false;
    return e === last.from || e === last.place || (last.target instanceof Node && e.contains(last.target));
  };
  // DROPS: each time the focus falls to the body from a control that can take it no more (gone,
  // disabled, hidden, made inert, no longer drawn), and the page has not placed it again once its
  // own answers to that change are done (the task after it), it is noted as it happens. A quiet and
  // a busy machine then see the same: no check has to come at the right moment.
  let focused = null;
  let checking = false;
  const check = () => {
    checking = false;
    if (guard.last === null || focused === null || !onBody(document.activeElement)) return;
    const why = unfit(focused);
    // Let go on purpose (a click on a blank area, a field that leaves itself): the page owes it no
    // place, even once its control goes.
    if (why === null) {
      focused = null;
      return;
    }
    if (held(focused)) return;
    guard.drops.push(whatOf(guard.last) + ' left the focus on the page body: ' + name(focused) + ' that had it is ' + why);
    focused = null;
  };
  const checkSoon = () => {
    if (checking || focused === null || !onBody(document.activeElement)) return;
    checking = true;
    setTimeout(check, 0);
  };
  addEventListener('focusin', (event) => { focused = event.target instanceof Element ? event.target : null; }, true);
  // A press of the pointer lets the focus go where the browser puts it (CLICK_PLACE), even when
  // the pressed part then takes away the control it left (a scrim that closes its popover).
  let pressing = false;
  addEventListener('focusout', (event) => {
    if (pressing && event.relatedTarget === null) focused = null;
    queueMicrotask(checkSoon);
  }, true);
  new MutationObserver(checkSoon).observe(document, { subtree: true, childList: true, attributes: true });
  guard.recorded = () => guard.drops.length > 0 ? guard.drops[0] : null;
  guard.fault = () => {
    const recorded = guard.recorded();
    if (recorded !== null) return recorded;
    const last = guard.last;
    if (last === null) return null;
    const active = document.activeElement;
    const what = whatOf(last);
    if (!onBody(active)) {
      const why = unfit(active);
      if (why === null && isControl(active)) return null;
      // HOLDER: a part of the page that took the focus while it has no control yet (the lock cover
      // waiting for the vault's state, a screen still loading) holds it for the keys to come.
      if (why === null && active.getAttribute('tabindex') === '-1' && !holdsControl(active)) return null;
      if (why === null && active === last.place) return null;
      return what + ' left the focus on ' + name(active) + (why === null ? ', which is no control' : ', ' + why);
    }
    if (last.place === null || held(last.place) || held(last.from)) return null;
    return what + ' left the focus on the page body';
  };
  window.__testFocusGuard = guard;
  const keyName = (event) => (event.ctrlKey ? 'Control+' : '') + (event.shiftKey && event.key.length > 1 ? 'Shift+' : '') + event.key;
  addEventListener('keydown', (event) => {
    if (!event.isTrusted) return;
    guard.keys++;
    // A key pressed with the focus on the body starts from there: what had it before is no longer owed a place.
    if (onBody(document.activeElement)) focused = null;
    // Only a key with the focus somewhere can lose it; one on the body keeps its earlier record.
    const from = document.activeElement;
    if (onBody(from)) {
      if (guard.last === null || guard.last.place === null) guard.last = { kind: 'key', key: keyName(event), from: null, place: null };
      return;
    }
    guard.last = { kind: 'key', key: keyName(event), from, place: from };
  }, true);
  addEventListener('pointerdown', (event) => {
    if (!event.isTrusted) return;
    guard.clicks++;
    if (onBody(document.activeElement)) focused = null;
    pressing = true;
    setTimeout(() => { pressing = false; }, 0);
    // CLICK_PLACE: where the browser puts the focus for this press, until the click says.
    let place = event.target instanceof Element ? event.target : null;
    while (place !== null && !focusable(place)) place = place.parentElement;
    guard.last = { kind: 'click', target: event.target instanceof Element ? event.target : null, place };
  }, true);
  // The click comes after the press has moved the focus, before the page answers it: the focus
  // then stands where the browser put it (Chromium focuses a pressed button, WebKit does not).
  addEventListener('click', (event) => {
    if (!event.isTrusted || guard.last === null || guard.last.kind !== 'click') return;
    guard.last.place = onBody(document.activeElement) ? null : document.activeElement;
  }, true);
})();`;

/** In the page: why the focus stands where it may not after the last key or click, else null. */
export const FOCUS_DROP = "(window.__testFocusGuard ? window.__testFocusGuard.fault() : null)";

/** In the page: a drop noted as it happened since the last excuse, else null. */
export const FOCUS_RECORDED = "(window.__testFocusGuard ? window.__testFocusGuard.recorded() : null)";

/** In the page: forgets the last key or click, whose outcome a journey means, and what it dropped. */
export const FOCUS_EXCUSE = "window.__testFocusGuard && (window.__testFocusGuard.last = null, window.__testFocusGuard.drops = []);";

/** In the page: how many keys the page has received. */
export const KEYS_SEEN = "window.__testFocusGuard ? window.__testFocusGuard.keys : -1";

/** In the page: how many presses of a pointer the page has received. */
export const CLICKS_SEEN = "window.__testFocusGuard ? window.__testFocusGuard.clicks : -1";

/** Why a journey lets the first unlock leave the focus on the body. */
export const FIRST_UNLOCK =
  "a first unlock has no earlier place to give the focus back to: the page starts from its top, as a page just opened does";

const excuses = new WeakMap<Page, string>();

/**
 * Lets the next key or click of the page leave the focus where it may not: only where a journey
 * means it, with the reason.
 */
export function allowFocusOnBody(page: Page, reason: string): void {
  if (reason.trim() === "") throw new Error("a focus left on the body needs a reason");
  excuses.set(page, reason);
}

/** A document replaced while asked counts as no drop: the new one has had no key yet. */
const GONE = /Execution context was destroyed|navigated|Target (page, context or browser )?(has been )?closed/i;

async function ask(page: Page, question: string): Promise<string | null> {
  if (page.isClosed()) return null;
  try {
    return await page.evaluate(question);
  } catch (error) {
    if (page.isClosed() || GONE.test(String(error))) return null;
    throw error;
  }
}

const dropOf = (page: Page) => ask(page, FOCUS_DROP);

/**
 * Waits until the last key or click has left the focus where it may be (or the page went); fails
 * at once on a drop noted as it happened, else after a while.
 */
export async function expectFocusKept(page: Page, what: string): Promise<void> {
  const end = Date.now() + WAIT_MS;
  for (;;) {
    const recorded = await ask(page, FOCUS_RECORDED);
    if (recorded !== null) throw new Error(`${what}: ${recorded}`);
    const drop = await dropOf(page);
    if (drop === null) return;
    if (Date.now() > end) throw new Error(`${what}: ${drop}`);
    await new Promise((resolve) => setTimeout(resolve, POLL_MS));
  }
}

async function guarded(page: Page, what: string, act: () => Promise<void>): Promise<void> {
  // What the keys and clicks before left behind, once the page had time to answer them.
  const before = await dropOf(page);
  if (before !== null) throw new Error(`before ${what}: ${before}`);
  const excuse = excuses.get(page);
  excuses.delete(page);
  await act();
  if (excuse !== undefined) {
    if (!page.isClosed()) await page.evaluate(FOCUS_EXCUSE).catch(() => undefined);
    return;
  }
  await expectFocusKept(page, `after ${what}`);
}

type Action = (...args: never[]) => Promise<unknown>;

/** Wraps the named methods of `owner` so each call is checked; `pageOf` finds the page of the call. */
function guardMethods(owner: Record<string, unknown>, methods: readonly string[], pageOf: (self: unknown) => Page, label: (args: unknown[]) => string): void {
  for (const method of methods) {
    const original = owner[method] as Action | undefined;
    if (original === undefined) continue;
    owner[method] = function (this: unknown, ...args: never[]) {
      let result: unknown;
      return guarded(pageOf(this), `${method}(${label(args)})`, async () => {
        result = await original.apply(this, args);
      }).then(() => result);
    };
  }
}

const KEYS = ["press", "pressSequentially", "type"] as const;
const CLICKS = ["click", "dblclick", "tap", "check", "uncheck", "setChecked"] as const;

/**
 * Checks every key and click the page's keyboard, mouse and locators send (the locators' kind once
 * for all): a journey gets the check without asking for it.
 */
export function guardKeys(page: Page): void {
  const quoted = (args: unknown[]) => (typeof args[0] === "string" ? `"${args[0]}"` : "");
  guardMethods(page.keyboard as unknown as Record<string, unknown>, ["press", "type"], () => page, quoted);
  guardMethods(page.mouse as unknown as Record<string, unknown>, ["click", "dblclick"] satisfies (keyof Mouse)[], () => page, () => "");
  guardMethods(page as unknown as Record<string, unknown>, ["click", "dblclick", "tap", "check", "uncheck"], () => page, quoted);
  const locators = Object.getPrototypeOf(page.locator("body")) as Record<string, unknown> & { __focusGuarded?: true };
  if (locators.__focusGuarded) return;
  locators.__focusGuarded = true;
  guardMethods(locators, KEYS, (self) => (self as Locator).page(), quoted);
  guardMethods(locators, CLICKS, (self) => (self as Locator).page(), () => "");
}
