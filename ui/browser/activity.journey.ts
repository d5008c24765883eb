import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { FIXTURE_NOW } from "../src/test/fixture";
import { journeyHarness } from "./harness";

const journeys = journeyHarness();

async function open(route: string, ready: string, setup?: (page: Page) => Promise<void>) {
  const win = await journeys.open(route, {
    clock: FIXTURE_NOW,
    fake: { locked: false },
    beforeLoad: async (page) => {
      // The fixture's pending reveal request would take the window to the secrets list.
      await page.addInitScript(() => {
        const fake = window.__WENVARA_FAKE__;
        if (fake) fake.state.revealRequests = [];
      });
      await setup?.(page);
    },
  });
  await win.page.waitForSelector(ready);
  return win;
}

const calls = (page: Page, cmd: string) => page.evaluate((c) => window.__WENVARA_FAKE__?.callsOf(c) ?? [], cmd);
const rowCount = (page: Page) => page.locator("[data-testid=audit-row]").count();

describe("activity", () => {
  it("opens filtered to one secret and forgets the filter in the address once edited", async () => {
    const { page } = await open("/activity?secret=github%2Flogin", "[data-testid=audit-row]");
    expect(await rowCount(page)).toBe(1);
    await page.fill("input[type=search]", "ui");
    await page.waitForFunction(() => window.location.hash === "#/activity");
    expect(await rowCount(page)).toBe(2);
  });

  it("loads older entries until a short page, then exports JSON through the save dialog", async () => {
    const { page } = await open("/activity", "[data-testid=audit-row]", async (p) => {
      await p.addInitScript(() => {
        const fake = window.__WENVARA_FAKE__;
        if (!fake) return;
        const base = fake.state.audit[2];
        if (!base) return;
        fake.state.audit = Array.from({ length: 150 }, (_, i) => ({
          ...base,
          ts: new Date(Date.UTC(2026, 2, 10) - i * 60_000).toISOString(),
          secret_name: `entry-${i}`,
        }));
        fake.handle("plugin:dialog|save", () => "/home/dev/Exports/activity.JSON");
        fake.handle("export_audit", () => 150);
      });
    });
    expect(await rowCount(page)).toBe(100);
    await page.click("button:has-text('Load more')");
    await page.waitForFunction(() => document.querySelectorAll("[data-testid=audit-row]").length === 150);
    expect(await page.locator("button:has-text('Load more')").count()).toBe(0);

    await page.click("button:has-text('Export')");
    await page.waitForSelector("text=Exported 150 rows to activity.JSON");
    expect(await calls(page, "export_audit")).toEqual([
      { format: "json", dest: "/home/dev/Exports/activity.JSON", limit: 10000 },
    ]);
    const [dialog] = await calls(page, "plugin:dialog|save");
    expect((dialog?.options as { defaultPath: string }).defaultPath).toBe("wenvara-activity-2026-03-10.csv");
  });
});

describe("approvals", () => {
  it("shows the locked card when the daemon reports a locked vault", async () => {
    const { page } = await open("/approvals", "text=The vault must be unlocked to view pending approvals.", async (p) => {
      await p.addInitScript(() => {
        window.__WENVARA_FAKE__?.fail("pending_approvals", { code: "locked", kind: "daemon", message: "vault is locked" });
      });
    });
    expect(await page.locator("[role=alert]").count()).toBe(0);
  });

  it("approves one request and denies another", async () => {
    const { page } = await open("/approve/sess-1", "li[aria-label='stripe/live-key']", async (p) => {
      await p.addInitScript(() => {
        window.__WENVARA_FAKE__?.state.approvals.push({
          id: "appr-2",
          name: "aws/prod",
          requested_at: "2026-03-10T11:00:00Z",
          cwd: null,
          reason: null,
          session_id: null,
        });
      });
    });
    await page.click("li[aria-label='stripe/live-key'] button:has-text('Approve')");
    await page.waitForSelector("text=Approved stripe/live-key");
    await page.click("li[aria-label='aws/prod'] button:has-text('Deny')");
    await page.waitForSelector("text=Dismissed aws/prod");
    await page.waitForSelector("text=No pending approval requests");
    expect(await calls(page, "approval_decide")).toEqual([
      { requestId: "appr-1", approve: true, ttlSecs: null, once: false },
      { requestId: "appr-2", approve: false, ttlSecs: null, once: false },
    ]);
  });
});
