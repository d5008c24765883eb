import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { journeyHarness } from "./harness";

// Where the focus goes, keyboard only, when a key changes what the window shows: a step of the
// first-run setup, another screen by the palette, a secret's page and back.

const journeys = journeyHarness();

const SECRET = "mail/password";

async function open(route: string, width: number, onboarding = false) {
  return journeys.open(route, {
    fake: { locked: false, onboarding, fixture: { approvals: [], revealRequests: [] } },
    beforeLoad: (page) => page.setViewportSize({ width, height: 800 }),
  });
}

/** The focused element: the closest step or screen around it, and its text or label. */
const focused = (page: Page) =>
  page.evaluate(() => {
    const active = document.activeElement;
    if (active === null || active === document.body) return "the page body";
    const where = active.closest("[data-step]")?.getAttribute("data-step") ?? active.closest("[data-screen-region] [data-screen]")?.getAttribute("data-screen") ?? "elsewhere";
    const name = active.getAttribute("aria-label") ?? (active.closest("label")?.textContent ?? active.textContent ?? "").trim();
    return `${where}: ${name}`;
  });

const screenOf = async (page: Page) => (await focused(page)).split(":")[0];

describe.each([1280, 767])("at %i px", (width) => {
  it("each onboarding step by Enter gives the focus to the new step's first field or primary button", async () => {
    const { page } = await open("/onboarding", width, true);
    const press = async (selector: string, key = "Enter") => {
      await page.locator(selector).focus();
      await page.keyboard.press(key);
    };
    await page.waitForSelector("[data-step=welcome] .btn-primary");
    await press("[data-step=welcome] .btn-primary");
    await expect.poll(() => focused(page)).toBe("passphrase: Generate a strong one for me (recommended)");

    await press("[data-step=passphrase] button:has-text('Back')");
    await expect.poll(() => focused(page)).toBe("welcome: Get started");
    await page.keyboard.press("Enter");
    await expect.poll(() => focused(page)).toMatch(/^passphrase: /);

    await press("[data-step=passphrase] input[type=checkbox]", "Space");
    await press("[data-step=passphrase] .btn-primary");
    await expect.poll(() => focused(page)).toMatch(/^unlock: /);
    await press("[data-step=unlock] .btn-primary");
    await expect.poll(() => focused(page)).toBe("first-secret: I'll add later");
    await press("[data-step=first-secret] .btn-primary");
    await expect.poll(() => screenOf(page)).toBe("done");
    expect(await page.evaluate(() => document.activeElement?.classList.contains("btn-primary"))).toBe(true);
  });

  it.each([
    ["Refresh on the secrets list", "/secrets", "[data-screen=SecretsPage] .secrets-hero button:has-text('Refresh')", "activity", "ActivityPage"],
    ["the header's sidebar toggle", "/secrets", "header .app-panel-toggle", "settings", "SettingsPage"],
    ["nothing", "/activity", null, "status", "StatusPage"],
  ])("a palette entry opened from %s gives the focus to its new screen", async (_, route, from, entry, screen) => {
    const { page } = await open(route, width);
    await page.waitForSelector("[data-screen-region] [data-screen]");
    if (from !== null) await page.locator(from).first().focus();
    await page.keyboard.press("Control+k");
    await page.waitForSelector("dialog[open] .palette");
    await expect.poll(() => page.evaluate(() => document.activeElement?.classList.contains("quick-search-input"))).toBe(true);
    await page.keyboard.type(entry);
    await page.keyboard.press("Enter");
    await page.waitForSelector(`[data-screen=${screen}]`);
    await expect.poll(() => screenOf(page)).toBe(screen);
  });

  it.runIf(width === 767)("Enter on a row opens the secret's page with the focus on it, and Back to Secrets the list with the focus on it", async () => {
    const { page } = await open("/secrets", width);
    await page.locator(`[data-secret='${SECRET}'] .secret-row-open`).focus();
    await page.keyboard.press("Enter");
    await page.waitForSelector("[data-screen=SecretDetailPage]");
    await expect.poll(() => focused(page)).toBe("SecretDetailPage: Back to Secrets");
    await page.keyboard.press("Enter");
    await page.waitForSelector("[data-screen=SecretsPage]");
    await expect.poll(() => screenOf(page)).toBe("SecretsPage");
  });
});
