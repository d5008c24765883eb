import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { allowFocusOnBody } from "./focusGuard";
import { journeyHarness } from "./harness";
import { SCREEN_ROUTES } from "./screenRoutes";
import { FOCUSED_CONTROL, MOST_STOPS } from "./tabWalk";

// Shift+Tab reaches every control Tab reaches, in the reverse order, on every screen and at both
// widths: a control shown only while its neighbour has the focus is one Tab reaches from that
// neighbour and Shift+Tab from the control after it never does.

const journeys = journeyHarness();

const focusedControl = (page: Page) => page.evaluate<string | null>(FOCUSED_CONTROL);

/** The controls one key reaches one after another from the page's edge, until it leaves the page or comes round. */
async function walk(page: Page, key: "Tab" | "Shift+Tab"): Promise<string[]> {
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  const stops: string[] = [];
  for (let i = 0; i < MOST_STOPS; i++) {
    // The walk ends where the key leaves the page: the body then has the focus, as it should.
    allowFocusOnBody(page, "a walk ends where the key leaves the page");
    await page.keyboard.press(key);
    const at = await focusedControl(page);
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

describe.each([1280, 767])("at %i px", (width) => {
  it.each(SCREEN_ROUTES)("Shift+Tab reaches what Tab reaches on %s, the other way round", async (route) => {
    const { page } = await journeys.open(route, {
      fake: { locked: false, fixture: { approvals: [], revealRequests: [] } },
      beforeLoad: (p) => p.setViewportSize({ width, height: 860 }),
    });
    await page.waitForSelector("[data-screen='MainLayout'] [data-screen]");
    // The vault's state and the screen's data arrive before its controls are counted: until the
    // first status answer the layout is inert, and a loading screen shows placeholder rows.
    await page.waitForFunction(() => document.querySelector("[inert], .animate-pulse") === null);
    await page.waitForTimeout(400);
    const forward = await walk(page, "Tab");
    const backward = await walk(page, "Shift+Tab");
    expect(forward.length).toBeGreaterThan(3);
    expect(backward).toEqual([...forward].reverse());
  });
});
