import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import type { PendingApproval } from "../src/lib/types";
import { journeyHarness } from "./harness";

// Approve and Deny by keys on the approvals screen: a decided request's card goes, and its focus
// goes to the same button on the next card, else on the previous, else to the screen.

const journeys = journeyHarness();

const NAMES = ["svc/one", "svc/two", "svc/three", "svc/four"];

const request = (name: string, i: number): PendingApproval => ({
  id: `appr-${i}`,
  name,
  requested_at: "2026-03-10T11:59:00Z",
  cwd: "/home/dev/checkout",
  reason: "run the tests",
  session_id: `sess-${i}`,
});

async function open(names: string[]) {
  const { page } = await journeys.open("/approvals", {
    fake: { locked: false, fixture: { approvals: names.map(request), revealRequests: [] } },
    beforeLoad: (p) => p.setViewportSize({ width: 1280, height: 860 }),
  });
  await page.waitForSelector("[data-screen='ApprovalsPage'] li");
  return page;
}

const card = (name: string) => `[data-screen='ApprovalsPage'] li:has(p:text-is('${name}'))`;
const button = (page: Page, name: string, label: string) => page.locator(`${card(name)} button:text-is('${label}')`);

/** The focused control's text and the name on its card, or what else holds the focus. */
const focusedAt = (page: Page) =>
  page.evaluate(() => {
    const active = document.activeElement;
    if (active === null || active === document.body) return "the page body";
    const name = active.closest("li")?.querySelector("p.font-mono")?.textContent;
    return `${active.textContent?.trim() ?? active.tagName}${name ? ` on ${name}` : ""}`;
  });

describe("deciding a request by keys", () => {
  it.each([
    ["Approve", "the first", "svc/one", "Approve on svc/two"],
    ["Deny", "the first", "svc/one", "Deny on svc/two"],
    ["Approve", "a middle", "svc/two", "Approve on svc/three"],
    ["Deny", "a middle", "svc/three", "Deny on svc/four"],
    ["Approve", "the last", "svc/four", "Approve on svc/three"],
    ["Deny", "the last", "svc/four", "Deny on svc/three"],
  ])("%s on %s card gives the focus to the same button of its neighbour", async (label, _, name, focus) => {
    const page = await open(NAMES);
    await button(page, name, label).focus();
    await page.keyboard.press("Enter");
    await page.waitForSelector(card(name), { state: "detached" });
    await expect.poll(() => focusedAt(page)).toBe(focus);
    const decided = await page.evaluate(() => window.__WENVARA_FAKE__?.callsOf("approval_decide"));
    expect(decided).toEqual([{ requestId: `appr-${NAMES.indexOf(name)}`, approve: label === "Approve", ttlSecs: null, once: false }]);
  });

  it.each(["Approve", "Deny"])("%s on the only card left gives the focus to the screen", async (label) => {
    const page = await open(["svc/one"]);
    await button(page, "svc/one", label).focus();
    await page.keyboard.press("Enter");
    await page.waitForSelector(card("svc/one"), { state: "detached" });
    await expect.poll(() => focusedAt(page)).not.toBe("the page body");
  });

  it("Enter twice on Approve while the answer is held decides once", async () => {
    const page = await open(NAMES);
    await page.evaluate(() => {
      (window as unknown as { __held?: unknown }).__held = window.__WENVARA_FAKE__?.gate("approval_decide");
    });
    await button(page, "svc/two", "Approve").focus();
    await page.keyboard.press("Enter");
    await page.keyboard.press("Enter");
    await page.evaluate(() => (window as unknown as { __held?: { close(): void } }).__held?.close());
    await page.waitForSelector(card("svc/two"), { state: "detached" });
    await expect.poll(() => focusedAt(page)).toBe("Approve on svc/three");
    expect(await page.evaluate(() => window.__WENVARA_FAKE__?.callsOf("approval_decide").length)).toBe(1);
  });
});
