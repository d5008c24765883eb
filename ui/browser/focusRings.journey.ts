import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { journeyHarness } from "./harness";
import { SCREEN_ROUTES } from "./screenRoutes";
import { FOCUSED_CONTROL, screenSettled, walkControls } from "./tabWalk";

// Every control the keyboard reaches shows that it has the focus: an outline, or a ring drawn as a
// shadow around it or around the box it is the bare input of (a search box, a combo box).

const journeys = journeyHarness();

/** In the page: the focused control as the walk names it, marked when it shows no ring; null on the body. */
const FOCUSED_RING = `(async () => {
  const name = ${FOCUSED_CONTROL};
  if (name === null) return null;
  const active = document.activeElement;
  const box = active.parentElement;
  // Judged once a ring fading in has come.
  const moving = [active, box].flatMap((e) => (e === null ? [] : e.getAnimations()));
  await Promise.all(moving.map((a) => a.finished.catch(() => undefined)));
  const outlined = (e) => {
    const s = getComputedStyle(e);
    return s.outlineStyle !== "none" && parseFloat(s.outlineWidth) >= 1 && !/transparent|\\/ 0\\)$|, 0\\)$/.test(s.outlineColor);
  };
  // A shadow with no offset and no blur, only spread: a ring.
  const ringed = (e) => /\\) 0px 0px 0px [1-9]/.test(getComputedStyle(e).boxShadow);
  const shows = outlined(active) || ringed(active) || (box !== null && ringed(box));
  return shows ? name : name + " shows no focus ring";
})()`;

const ringless = (stops: string[]) => stops.filter((stop) => stop.endsWith(" shows no focus ring"));

async function open(route: string) {
  const win = await journeys.open(route, {
    fake: { locked: false, fixture: { approvals: [], revealRequests: [] } },
    beforeLoad: (p) => p.setViewportSize({ width: 1280, height: 860 }),
  });
  return win.page;
}

const focusedRing = (page: Page) => page.evaluate<string | null>(FOCUSED_RING);

describe("a focus ring on every control the keyboard reaches", () => {
  it.each(SCREEN_ROUTES)("on %s", async (route) => {
    const page = await open(route);
    await screenSettled(page);
    const stops = await walkControls(page, "Tab", FOCUSED_RING);
    expect(stops.length).toBeGreaterThan(3);
    expect(ringless(stops)).toEqual([]);
  });

  it("on the command palette's input", async () => {
    const page = await open("/secrets");
    await screenSettled(page);
    await page.locator(".secret-row-open").first().focus();
    await page.keyboard.press("Control+k");
    await page.waitForFunction(() => document.activeElement?.matches("dialog[open] .quick-search-input") ?? false);
    expect(await focusedRing(page)).not.toMatch(/no focus ring$/);
  });

  it.each([
    ["Quick Access", "/quick-access"],
    ["the tray popover", "/popover"],
  ])("on %s's search box", async (_, route) => {
    const page = await open(route);
    const input = page.locator(".quick-search-input");
    await input.waitFor();
    await input.focus();
    expect(await focusedRing(page)).not.toMatch(/no focus ring$/);
  });
});
