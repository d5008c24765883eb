import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { journeyHarness } from "./harness";

// Nothing behind the lock cover takes the focus: Tab and Shift+Tab go round the cover's own
// controls however often they are pressed, from every kind of screen and at both widths.

const journeys = journeyHarness();

/** Enough presses to go round the cover's few controls several times. */
const PRESSES = 8;

/** Where the focus is when it is not inside the cover: the element's tag and name; null inside it. */
const outsideCover = (page: Page) =>
  page.evaluate(() => {
    const active = document.activeElement;
    if (active !== null && active.closest(".lock-overlay") !== null) return null;
    if (active === null || active === document.body) return "the page body";
    return `${active.tagName.toLowerCase()} "${active.getAttribute("aria-label") ?? active.textContent?.trim().slice(0, 40) ?? ""}"`;
  });

/** Every place a run of Tab (or Shift+Tab) presses took the focus to outside the cover. */
async function escapes(page: Page, key: "Tab" | "Shift+Tab"): Promise<string[]> {
  const found: string[] = [];
  for (let i = 0; i < PRESSES; i += 1) {
    await page.keyboard.press(key);
    const outside = await outsideCover(page);
    if (outside !== null) found.push(`${key} #${i + 1}: ${outside}`);
  }
  return found;
}

/** Goes round the cover both ways with the field empty, then with a letter typed (Unlock enabled). */
async function roundTheCover(page: Page): Promise<string[]> {
  await expect.poll(() => outsideCover(page)).toBeNull();
  const found = [...(await escapes(page, "Tab")), ...(await escapes(page, "Shift+Tab"))];
  await page.locator(".lock-overlay input[type='password']").focus();
  await page.keyboard.type("x");
  return [...found, ...(await escapes(page, "Tab")), ...(await escapes(page, "Shift+Tab"))];
}

// Screens of each kind: a list with a pane, a page of tabs, a filtered log.
const SCREENS: [number, string][] = [
  [1280, "/secrets"],
  [1280, "/settings#security"],
  [767, "/secrets"],
  [767, "/activity"],
];

describe("the lock cover", () => {
  it.each(SCREENS)("at %d px keeps Tab and Shift+Tab inside it when locked on %s", async (width, route) => {
    const { page } = await journeys.open(route, {
      fake: { locked: false, fixture: { approvals: [], revealRequests: [] } },
      beforeLoad: (p) => p.setViewportSize({ width, height: 800 }),
    });
    await page.waitForSelector("[data-screen='MainLayout'] [data-screen]");
    // The focus on a control of the screen when the cover comes.
    await page.keyboard.press("Tab");
    await page.keyboard.press("Tab");
    await page.keyboard.press("Control+l");
    await page.waitForSelector(".lock-overlay input[type='password']");
    expect(await roundTheCover(page)).toEqual([]);
  });

  // A control of each region of the window holds the focus when Ctrl+L locks: none may keep it
  // behind the cover, where keys would still reach it.
  const REGIONS: [string, string][] = [
    ["the header", ".app-header button[aria-label='Toggle sidebar']"],
    ["the sidebar", ".app-sidebar a[href='#/activity']"],
    ["the screen", "[data-screen-region] .secret-row-open"],
    ["the pane", "[data-detail-pane] button"],
  ];
  // Below 900 px the pane gives way to the secret's own page, a screen of its own.
  const STARTS = [...REGIONS.map(([region, css]) => [1280, region, css] as const), ...REGIONS.slice(0, 3).map(([region, css]) => [767, region, css] as const)];
  it.each(STARTS)(
    "at %d px takes the focus from %s into the cover on Ctrl+L",
    async (width, region, css) => {
      const { page } = await journeys.open("/secrets", {
        fake: { locked: false, fixture: { approvals: [], revealRequests: [] } },
        beforeLoad: (p) => p.setViewportSize({ width, height: 800 }),
      });
      await page.waitForSelector(".secret-row-open");
      if (region === "the pane") {
        // A secret open beside the list, so the pane has controls too.
        await page.locator(".secret-row-open").first().press("Enter");
        await page.waitForSelector("[data-detail-pane] button");
      }
      await page.locator(css).first().focus();
      await page.keyboard.press("Control+l");
      await page.waitForSelector(".lock-overlay input[type='password']");
      await expect.poll(() => outsideCover(page)).toBeNull();
      expect(await roundTheCover(page)).toEqual([]);
    },
  );

  it("keeps the focus inside it when the window opens locked", async () => {
    const { page } = await journeys.open("/", {
      fake: { locked: true, fixture: { approvals: [], revealRequests: [] } },
      beforeLoad: (p) => p.setViewportSize({ width: 767, height: 800 }),
    });
    await page.waitForSelector(".lock-overlay input[type='password']");
    expect(await roundTheCover(page)).toEqual([]);
  });
});
