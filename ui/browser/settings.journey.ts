import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { FIXTURE_NOW } from "../src/test/fixture";
import { problemsOf, startHarness, type Harness, type PageWindow } from "./harness";

let harness: Harness;
let opened: PageWindow[] = [];

// The fake answers null for the unlock status; these journeys give it a Linux record. Its pending
// reveal request would take the window to the secrets list, so there is none.
async function linuxUnlockStatus(page: Page) {
  await page.addInitScript(() => {
    const fake = window.__WENVARA_FAKE__;
    if (fake) fake.state.revealRequests = [];
    fake?.handle("unlock_method_status", () => ({
      os: "linux",
      configured_mode: "keychain",
      configured_biometric: null,
      keystore_entry_present: true,
      biometric_available: false,
    }));
  });
}

async function open(route: string) {
  const win = await harness.open(route, { clock: FIXTURE_NOW, fake: { locked: false }, beforeLoad: linuxUnlockStatus });
  opened.push(win);
  await win.page.waitForSelector("[role=tablist]");
  return win;
}

const activeTab = (page: Page) => page.locator("[role=tab][aria-selected=true]").textContent();
const calls = (page: Page, cmd: string) => page.evaluate((c) => window.__WENVARA_FAKE__?.callsOf(c) ?? [], cmd);

beforeAll(async () => {
  harness = await startHarness();
});

afterAll(async () => {
  await harness?.close();
});

afterEach(async () => {
  for (const win of opened) {
    expect(await problemsOf(win)).toEqual([]);
    await win.page.close();
  }
  opened = [];
});

describe("settings", () => {
  it("follows known hashes only, and the Security tab saves the idle lock and restarts the daemon", async () => {
    const { page } = await open("/settings#devices");
    expect(await activeTab(page)).toBe("Devices");
    await page.evaluate(() => {
      window.location.hash = "#/settings#nowhere";
    });
    await page.waitForFunction(() => window.location.hash === "#/settings#nowhere");
    expect(await activeTab(page)).toBe("Devices");

    await page.click("[role=tab]:has-text('Security')");
    await page.waitForSelector("text=The keystore unlocks this vault without a Touch ID or password prompt.");
    await page.click("section[aria-label='Idle-lock timeout'] button:has-text('15 min')");
    await page.waitForSelector("text=Saved. The change applies on next daemon restart");
    expect(await calls(page, "set_idle_lock_timeout")).toEqual([{ seconds: 900 }]);

    await page.click("button:has-text('Restart daemon now')");
    await page.click("dialog[open] button:has-text('Restart daemon')");
    await page.waitForSelector("text=Daemon restart kicked. It should be back in a couple of seconds.");
  });

  it("shows the Quick Access chord on the Appearance tab", async () => {
    const { page } = await open("/settings#appearance");
    await page.waitForSelector("text=Active: Ctrl+Shift+Space");
    await page.click("button:has-text('Dark')");
    expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe("dark");
  });
});
