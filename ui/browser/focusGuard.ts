// A key a journey presses must never leave the focus on the page's body: there a keyboard user
// has lost their place. The page side notes each key as the page receives it (and forgets it at
// the next press of a pointer); the journey side asks, once the page has answered the key, whether
// the focus sits on the body after a key pressed elsewhere. Both the browser journeys and the
// program journeys use it.
import type { Locator, Page } from "playwright-core";
import { expect } from "vitest";

/** Notes, in the page, each key pressed and where the focus was when it came. */
export const FOCUS_GUARD = `(() => {
  if (window.__testFocusGuard) return;
  const guard = { keys: 0, last: null };
  window.__testFocusGuard = guard;
  const onBody = () => [null, document.body, document.documentElement].includes(document.activeElement);
  const name = (e) => {
    const label = e.getAttribute('aria-label') || e.getAttribute('title') || (e.textContent || '').trim().slice(0, 40);
    return e.tagName.toLowerCase() + (label ? ' "' + label + '"' : '');
  };
  const keyName = (event) => (event.ctrlKey ? 'Control+' : '') + (event.shiftKey && event.key.length > 1 ? 'Shift+' : '') + event.key;
  addEventListener('keydown', (event) => {
    if (!event.isTrusted) return;
    guard.keys++;
    // A key pressed on the body has not dropped the focus there; an earlier key may have.
    if (!onBody()) guard.last = { key: keyName(event), from: name(document.activeElement) };
  }, true);
  addEventListener('pointerdown', (event) => {
    if (event.isTrusted) guard.last = null;
  }, true);
})();`;

/** In the page: the drop when the last key left the focus on the body, else null. */
export const FOCUS_DROP = `(() => {
  const guard = window.__testFocusGuard;
  if (!guard || guard.last === null) return null;
  if (![null, document.body, document.documentElement].includes(document.activeElement)) return null;
  return guard.last.key + ' pressed on ' + guard.last.from + ' left the focus on the page body';
})()`;

/** In the page: forgets the last key, whose drop a journey means. */
export const FOCUS_EXCUSE = "window.__testFocusGuard && (window.__testFocusGuard.last = null);";

/** In the page: how many keys the page has received. */
export const KEYS_SEEN = "window.__testFocusGuard ? window.__testFocusGuard.keys : -1";

/** Why a journey lets the first unlock leave the focus on the body. */
export const FIRST_UNLOCK =
  "a first unlock has no earlier place to give the focus back to: the page starts from its top, as a page just opened does";

const excuses = new WeakMap<Page, string>();

/**
 * Lets the next key action of the page leave the focus on the body: only where a journey means
 * it, with the reason.
 */
export function allowFocusOnBody(page: Page, reason: string): void {
  if (reason.trim() === "") throw new Error("a focus left on the body needs a reason");
  excuses.set(page, reason);
}

/** A document replaced while asked counts as no drop: the new one has had no key yet. */
const GONE = /Execution context was destroyed|navigated|Target (page, context or browser )?(has been )?closed/i;

async function dropOf(page: Page): Promise<string | null> {
  if (page.isClosed()) return null;
  try {
    return await page.evaluate(FOCUS_DROP);
  } catch (error) {
    if (page.isClosed() || GONE.test(String(error))) return null;
    throw error;
  }
}

/** Waits until the last key has left the focus on an element (or the page went); fails after a while. */
export async function expectFocusKept(page: Page, what: string): Promise<void> {
  await expect.poll(() => dropOf(page), { message: what }).toBeNull();
}

async function keyAction(page: Page, what: string, act: () => Promise<void>): Promise<void> {
  // What the keys before left behind, once the page had time to answer them.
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

type KeyMethod = (key: string, options?: object) => Promise<void>;

/** Checks every key the page's keyboard and its locators press (the locators' kind once for all). */
export function guardKeys(page: Page): void {
  const keyboard = page.keyboard;
  for (const method of ["press", "type"] as const) {
    const original = keyboard[method].bind(keyboard) as KeyMethod;
    keyboard[method] = ((key: string, options?: object) => keyAction(page, `${method}("${key}")`, () => original(key, options))) as never;
  }
  const locators = Object.getPrototypeOf(page.locator("body")) as Record<string, unknown> & { __focusGuarded?: true };
  if (locators.__focusGuarded) return;
  locators.__focusGuarded = true;
  for (const method of ["press", "pressSequentially", "type"]) {
    const original = locators[method] as KeyMethod;
    locators[method] = function (this: Locator, key: string, options?: object) {
      return keyAction(this.page(), `${method}("${key}")`, () => original.call(this, key, options));
    };
  }
}
