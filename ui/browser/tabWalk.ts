import type { Page } from "playwright-core";
import { allowFocusOnBody } from "./focusGuard";

// What has the focus during a walk by Tab, told apart from its neighbours: its kind, its name and
// the row it is in; null on the page's body. The browser and program journeys both walk with it.
export const FOCUSED_CONTROL = `(() => {
  const active = document.activeElement;
  if (active === null || active === document.body || active === document.documentElement) return null;
  const label =
    active.getAttribute("aria-label") ??
    active.getAttribute("title") ??
    active.getAttribute("placeholder") ??
    (active.textContent ?? "").trim().slice(0, 40);
  const row = active.closest("[data-secret], [data-trash-row], [data-field], [data-space], [data-project]");
  const where = row === null ? "" : " in " + ([...row.attributes].find((a) => a.name.startsWith("data-"))?.value ?? "");
  const kind = active.getAttribute("role") ?? active.tagName.toLowerCase();
  return kind + ' "' + label + '"' + where;
})()`;

/** Waits until the main window's screen has its controls: the vault's state and the screen's data arrived. */
export async function screenSettled(page: Page): Promise<void> {
  await page.waitForSelector("[data-screen='MainLayout'] [data-screen]");
  // Until the first status answer the layout is inert, and a loading screen shows placeholder rows.
  await page.waitForFunction(() => document.querySelector("[inert], .animate-pulse") === null);
  await page.waitForTimeout(400);
}

/** Past this many stops a walk has gone round without noticing: the journey fails on it. */
export const MOST_STOPS = 600;

/**
 * The controls one key reaches one after another from the page's edge, until it leaves the page or
 * comes round, each told by `focused` (an expression evaluated in the page: null on the body).
 */
export async function walkControls(page: Page, key: "Tab" | "Shift+Tab", focused: string = FOCUSED_CONTROL): Promise<string[]> {
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  const stops: string[] = [];
  for (let i = 0; i < MOST_STOPS; i++) {
    // The walk ends where the key leaves the page: the body then has the focus, as it should.
    allowFocusOnBody(page, "a walk ends where the key leaves the page");
    await page.keyboard.press(key);
    const at = await page.evaluate<string | null>(focused);
    // Round again to the walk's first control (noted as itself: its name may be another's too).
    const first = await page.evaluate((start) => {
      const w = window as unknown as { __walkFirst?: Element | null };
      if (start) w.__walkFirst = document.activeElement;
      return w.__walkFirst === document.activeElement;
    }, stops.length === 0);
    if (at === null || (first && stops.length > 0)) return stops;
    stops.push(at);
  }
  throw new Error(`${key} went past ${MOST_STOPS} controls without leaving the page`);
}
