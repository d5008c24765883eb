import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import type { FakeOptions } from "../src/test/fakeBridge";
import { FIXTURE_NOW } from "../src/test/fixture";
import { journeyHarness } from "./harness";

const journeys = journeyHarness();

const findings = [
  {
    secret: "ci/bot",
    detector: "kind_mismatch",
    confidence: "high",
    detail: "",
    fix: { fix: "retype", to: "login" },
  },
  {
    secret: "gmail",
    detector: "template_gap",
    confidence: "low",
    detail: "",
    fix: { fix: "collect_field", field: "username", field_kind: "text", label: "Username" },
  },
];

// The fixture's pending reveal request would take the window to the secrets list.
async function quiet(page: Page) {
  await page.addInitScript(() => {
    const fake = window.__WENVARA_FAKE__;
    if (fake) fake.state.revealRequests = [];
  });
}

async function open(route: string, setup?: (page: Page) => Promise<void>, fake: FakeOptions = { locked: false }) {
  const win = await journeys.open(route, {
    clock: FIXTURE_NOW,
    fake,
    beforeLoad: async (page) => {
      await quiet(page);
      await setup?.(page);
    },
  });
  await win.page.waitForSelector("[data-testid=score-card]");
  return win;
}

const calls = (page: Page, cmd: string) => page.evaluate((c) => window.__WENVARA_FAKE__?.callsOf(c) ?? [], cmd);
const sectionText = (page: Page, id: string) => page.locator(`#health-${id}`).innerText();

describe("health page", () => {
  it("scores an empty vault 100 with every list clear", async () => {
    const { page } = await open("/health", undefined, { locked: false, fixture: { secrets: [], spaces: [] } });
    expect(await page.getByLabel("Health score: 100 out of 100").count()).toBe(1);
    expect(await page.locator("text=Nothing here needs attention.").count()).toBe(10);
    expect(await page.getByTestId("visit-line").innerText()).toContain("First visit");
  });

  it("compares the score with the stored visit", async () => {
    const { page } = await open("/health", async (p) => {
      await p.addInitScript((at) => {
        const counts = { highFindings: 0, overdue: 0, production: 0, weak: 0, reused: 0, breached: 0 };
        localStorage.setItem("wenvara.health.lastVisit", JSON.stringify({ at, score: 50, counts }));
      }, FIXTURE_NOW - 2 * 86_400_000);
    });
    const score = Number(await page.getByTestId("score-card").getByRole("meter").getAttribute("aria-valuenow"));
    const line = await page.getByTestId("visit-line").innerText();
    expect(line).toMatch(/^14 secrets checked · Since your last visit \(2 days ago\): score \+(\d+), 0 resolved, (\d+) new\.$/);
    expect(line).toContain(`score +${score - 50},`);
    const saved = await page.evaluate(() => JSON.parse(localStorage.getItem("wenvara.health.lastVisit") ?? "null") as { score: number });
    expect(saved.score).toBe(score);
  });

  it("refreshes after a stale repair, and a missing field only opens the secret", async () => {
    const { page } = await open("/health#findings", async (p) => {
      await p.addInitScript((list) => {
        const fake = window.__WENVARA_FAKE__;
        fake?.handle("secret_health_scan", () => ({ checked: 2, findings: list }));
        fake?.fail("secret_retype", { code: "stale_finding", kind: "daemon", message: "changed" });
      }, findings);
    });
    const scans = (await calls(page, "secret_health_scan")).length;
    await page.click("button:has-text('Retype as Login')");
    await page.waitForSelector("dialog[open] >> text=ci/bot is retyped as Login. Its value and fields are untouched.");
    await page.click("dialog[open] button:has-text('Apply')");
    await page.waitForSelector("text=The vault changed since the scan. Refreshed — review and try again.");
    expect((await calls(page, "secret_health_scan")).length).toBeGreaterThan(scans);

    await page.evaluate(() => window.__WENVARA_FAKE__?.clearCalls());
    await page.click("button:has-text('Add username')");
    await page.waitForFunction(() => window.location.hash === "#/secrets/gmail?addField=username");
    expect(await page.evaluate(() => document.querySelector("dialog[open]"))).toBeNull();
    expect(await calls(page, "secret_health_apply")).toEqual([]);
  });

  it("points to the settings while breach checking is off, and lists breaches once it runs", async () => {
    const off = await open("/health#breaches");
    expect(await sectionText(off.page, "breaches")).toContain("Breach checking is off.");
    expect(await off.page.locator("#health-breaches a:has-text('Open Security settings')").getAttribute("href")).toBe(
      "#/settings#security",
    );

    const { page } = await open("/health#breaches", async (p) => {
      await p.addInitScript((now) => {
        const fake = window.__WENVARA_FAKE__;
        if (!fake) return;
        fake.state.config.breach_check_enabled = true;
        fake.handle("breach_check", () => {
          fake.handle("breach_last", () => ({ checked_at: new Date(now).toISOString(), pwned: { "mail/password": 3 } }));
          return { results: [{ name: "mail/password", field: "", pwned_count: 3 }], failed: 0 };
        });
      }, FIXTURE_NOW);
    });
    expect(await sectionText(page, "breaches")).toContain("Not checked yet since the app started.");
    await page.click("#health-breaches button:has-text('Run check')");
    await page.waitForSelector("#health-breaches >> text=seen 3 times");
    await page.waitForSelector("text=Checked 1 password.");
    expect(await sectionText(page, "breaches")).toContain("mail/password");
  });
});
