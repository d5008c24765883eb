import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { FIXTURE_NOW } from "../src/test/fixture";
import { holdStatusPoll, journeyHarness } from "./harness";
import { allowFocusOnBody } from "./focusGuard";

const focusOn = (page: Page, css: string) =>
  page.waitForFunction((sel) => document.activeElement !== null && document.activeElement === document.querySelector(sel), css);

const journeys = journeyHarness();

// The fake's unlock status has no key store; these journeys give it a Linux one with its entry
// present. Its pending reveal request would take the window to the secrets list, so there is none.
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

async function open(route: string, setup?: (page: Page) => Promise<void>) {
  const win = await journeys.open(route, {
    clock: FIXTURE_NOW,
    fake: { locked: false },
    beforeLoad: async (page) => {
      await linuxUnlockStatus(page);
      await setup?.(page);
    },
  });
  await win.page.waitForSelector("[role=tablist]");
  return win;
}

const activeTab = (page: Page) => page.locator("[role=tab][aria-selected=true]").textContent();
const fakeSetup = async (page: Page, body: () => void) => {
  await page.addInitScript(body);
};
const calls = (page: Page, cmd: string) => page.evaluate((c) => window.__WENVARA_FAKE__?.callsOf(c) ?? [], cmd);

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
  it("repairs the unlock method by hand after the automatic try, and allows viewing a protected secret", async () => {
    const { page } = await open("/settings#security", (p) =>
      fakeSetup(p, () => {
        const fake = window.__WENVARA_FAKE__;
        fake?.fail("try_auto_restash", { code: "bad_passphrase", kind: "daemon", message: "stale" });
        fake?.handle("restash_keychain", () => ({ unlock_outcome: "secret_service" }));
        // A settings file written before the live-code window existed.
        if (fake) Reflect.deleteProperty(fake.state.config, "otp_live_window_secs");
      }),
    );
    await page.waitForSelector("section[aria-label='Live one-time codes'] button[aria-pressed=true]:has-text('90s')");
    await page.click("button:has-text('Device-only Keychain')");
    const dialog = page.locator("dialog[open]:has-text('Re-stash device-only')");
    await dialog.waitFor();
    await dialog.locator("input").fill("correct horse battery staple");
    allowFocusOnBody(
      page,
      "the dialog shows its outcome, which holds no control, for a moment and then closes by itself, giving the focus back to its opener",
    );
    await dialog.locator("button[type=submit]").click();
    await page.waitForSelector("text=Keystore entry refreshed");
    await dialog.waitFor({ state: "detached" });
    expect(await calls(page, "restash_keychain")).toEqual([{ passphrase: "correct horse battery staple", unlockMethod: "keystore" }]);

    await page.click("button:has-text('Show list')");
    await page.click("button[aria-label='Allow viewing… card/company']");
    await page.click("dialog[open] button:has-text('Allow viewing')");
    await page.waitForFunction(() => (window.__WENVARA_FAKE__?.callsOf("set_never_reveal") ?? []).length === 1);
    expect(await calls(page, "set_never_reveal")).toEqual([{ name: "card/company", value: false }]);
  });

  it("ends the repair's wait on answers it cannot read: the choices usable again, the manual re-stash showing the error", async () => {
    const { page } = await open("/settings#security", (p) =>
      fakeSetup(p, () => {
        const fake = window.__WENVARA_FAKE__;
        fake?.handle("try_auto_restash", () => null);
        fake?.handle("restash_keychain", () => ({ outcome: "keystore" }));
      }),
    );
    await page.click("button:has-text('Device-only Keychain')");
    const dialog = page.locator("dialog[open]:has-text('Re-stash device-only')");
    await dialog.waitFor();
    expect(await page.locator("text=Trying without your passphrase…").count()).toBe(0);
    await dialog.locator("input").fill("correct horse battery staple");
    await dialog.locator("button[type=submit]").click();
    await dialog.locator("text=unexpected_response: restash_keychain returned an unexpected response").waitFor();
    expect(await dialog.locator("button[type=submit]").getAttribute("aria-busy")).toBeNull();
    expect(await dialog.locator("input").inputValue()).toBe("correct horse battery staple");
    await dialog.locator("button:has-text('Cancel')").click();
    await dialog.waitFor({ state: "detached" });
    for (const choice of ["Touch ID + Keychain", "Device-only Keychain", "Passphrase only"]) {
      expect(await page.locator(`button:has-text('${choice}')`).getAttribute("aria-disabled")).toBeNull();
    }
  });

  it("creates, edits and deletes a contact", async () => {
    const { page } = await open("/settings#contacts");
    await page.click("button:has-text('New')");
    await page.fill("label:has-text('Name') input", "Globex");
    await page.fill("label:has-text('Domain') input", "globex.example");
    await page.click("button:has-text('Create')");
    await page.waitForSelector("li[data-party] >> text=globex.example");

    await page.click("button[aria-label='Edit Ana']");
    await page.fill("label:has-text('Email') input", "");
    await page.click("button:has-text('Save')");
    await page.waitForSelector("text=Editing Ana", { state: "detached" });
    expect(await calls(page, "party_update")).toEqual([{ id: "party-ana", patch: { clear_email: true } }]);

    await page.click("button[aria-label='Delete Globex']");
    await page.click("dialog[open] button:has-text('Delete')");
    await page.waitForSelector("li[data-party] >> text=Globex", { state: "detached" });
  });

  it("purges a trashed secret only for its exact name, restores another, and shows the locked screen", async () => {
    const { page } = await open("/settings#trash", (p) =>
      fakeSetup(p, () => {
        const fake = window.__WENVARA_FAKE__;
        const first = fake?.state.deleted[0];
        if (fake && first) fake.state.deleted.push({ ...first, name: "old/keep", purge_after: "2026-03-12T20:00:00Z" });
      }),
    );
    const row = page.locator("[data-trash-row='old/token']");
    await row.locator("button:has-text('Purge now')").click();
    const purge = row.locator("button:has-text('Purge permanently')");
    await row.locator("input").fill("OLD/TOKEN");
    expect(await purge.isDisabled()).toBe(true);
    await row.locator("input").fill("old/token");
    await purge.click();
    await page.waitForSelector("text=Purged 'old/token' permanently");
    await row.waitFor({ state: "detached" });

    const keep = page.locator("[data-trash-row='old/keep']");
    expect(await keep.locator("[data-purge-tone]").textContent()).toBe("purges in 3d");
    expect(await keep.locator("[data-purge-tone]").getAttribute("data-purge-tone")).toBe("soon");
    await keep.locator("button:has-text('Restore')").click();
    await page.waitForSelector("text=Restored 'old/keep'");
    await page.waitForSelector("text=Trash is empty.");

    // The status poll is held, so the lock cover cannot come over the tab before the clicks.
    const release = await holdStatusPoll(page);
    await page.evaluate(() => window.__WENVARA_FAKE__?.setLocked(true));
    // A read refused as locked keeps the list shown; the tab opened again has none to keep.
    await page.click("button:has-text('Refresh')");
    await page.waitForSelector("text=Trash is empty.");
    await page.click("[role=tab]:has-text('About')");
    await page.click("[role=tab]:has-text('Trash')");
    await page.click("button:has-text('Go to Status')");
    await page.waitForFunction(() => window.location.hash === "#/");
    await release();
  });

  it("saves the relay, refuses plain http, and syncs only with a token", async () => {
    const { page } = await open("/settings#devices", (p) =>
      fakeSetup(p, () => {
        const fake = window.__WENVARA_FAKE__;
        if (fake) fake.state.sync = { ...fake.state.sync, paired: true, repo_id: "repo-1", relay_url: "https://relay.example" };
      }),
    );
    const sync = page.locator("button:has-text('Sync now')");
    await sync.waitFor();
    expect(await sync.isDisabled()).toBe(true);

    await page.fill("label:has-text('Relay URL') input", "http://relay.example");
    await page.click("button:has-text('Save')");
    await page.waitForSelector("text=local: relay URL must use https");

    await page.fill("label:has-text('Relay URL') input", "https://relay.example");
    await page.fill("label:has-text('Bearer token') input", "tok-1");
    await page.click("button:has-text('Save')");
    await page.waitForSelector("text=Saved");
    expect(await page.inputValue("label:has-text('Bearer token') input")).toBe("");
    await sync.click();
    await page.waitForSelector("dt:has-text('Pulled')");

    await page.click("button:has-text('Clear token')");
    await page.waitForFunction(() => window.__WENVARA_FAKE__?.state.sync.bearer_set === false);
    await page.waitForSelector("button:has-text('Sync now'):disabled");
  });

  it("pairs in both roles with the copy boxes going through the native clipboard", async () => {
    const { page } = await open("/settings#devices");
    await page.click("button:has-text('Show pairing code')");
    await page.fill("input[aria-label='Relay']", "https://relay.example");
    await page.click("button:has-text('Generate pairing code')");
    await page.waitForSelector("text=amber falcon river stone maple orbit");
    // Each step takes the focus on its first control; Done gives it back to the choice that started.
    await focusOn(page, "[role=group][aria-label='QR payload'] button");
    await page.click("[role=group][aria-label='QR payload'] button:has-text('Copy')");
    await page.waitForSelector("text=Copied");
    await page.fill("textarea", "UkVTUC1NU0c=");
    await page.click("button:has-text('Finish pairing')");
    await page.waitForSelector("text=Pairing complete on this side");
    await page.click("[role=group][aria-label='Sealed handoff'] button:has-text('Copy')");
    expect(await calls(page, "copy_sensitive_text")).toEqual([
      { text: "tovrik-pair://amber-falcon-river-stone-maple-orbit" },
      { text: "U0VBTEVE" },
    ]);
    await page.click("button:has-text('Done')");
    await page.waitForSelector("text=This vault is paired");
    await focusOn(page, "[data-pair-mode=initiator]");

    await page.click("button:has-text('Enter pairing code')");
    await page.fill("input[aria-label='Type the 6 words']", "amber falcon river stone maple orbit");
    await page.click("button:has-text('Continue')");
    await focusOn(page, "[role=group][aria-label='Outbound message'] button");
    await page.click("[role=group][aria-label='Outbound message'] button:has-text('Copy')");
    await page.fill("textarea[aria-label=\"2 · Paste the initiator's message\"]", "SU5JVC1NU0c=");
    await page.fill("textarea[aria-label='3 · Paste the sealed handoff']", "U0VBTEVE");
    await page.click("button:has-text('Finish pairing')");
    await page.waitForSelector("text=Paired");
    await focusOn(page, "[data-flow=responder-done] button");
    expect(await calls(page, "pair_accept_start")).toEqual([{ pairingCode: "amber falcon river stone maple orbit", force: true }]);
  });

  it("shows the health checks, browser support and the About fallbacks", async () => {
    const { page } = await open("/settings#health", (p) =>
      fakeSetup(p, () => {
        localStorage.setItem("wenvara.updateAvailable", "1.9.0");
        // Checked a moment ago: the layout's daily check leaves the one failing answer to the button.
        localStorage.setItem("wenvara.updateCheckedAt", String(Date.now()));
        const fake = window.__WENVARA_FAKE__;
        fake?.fail("plugin:app|version", "no version");
        fake?.fail("check_for_update", { code: "net", kind: "local", message: "offline" }, 1);
      }),
    );
    await page.waitForSelector("text=Everything checks out.");
    await page.evaluate(() => {
      const fake = window.__WENVARA_FAKE__;
      if (fake) fake.state.settings.doctor = [{ name: "launchd", status: "fail", detail: "not loaded", remediation: "load it" }];
    });
    await page.click("button:has-text('Re-check')");
    await page.click("button:has-text('Start service')");
    await page.waitForSelector("text=Background service is running");

    await page.click("[role=tab]:has-text('Browser')");
    await page.waitForSelector("text=Browser autofill is available on macOS only in this version.");
    expect(await calls(page, "browser_setup_install")).toEqual([]);

    await page.click("[role=tab]:has-text('About')");
    await page.waitForSelector("[data-about=protocol]:has-text('v13')");
    expect(await page.textContent("[data-about=ui]")).toBe("—");
    await page.click("button:has-text('Check for updates')");
    await page.waitForSelector("text=Couldn't reach the update server. Try again later.");
    expect(await page.evaluate(() => localStorage.getItem("wenvara.updateAvailable"))).toBe("1.9.0");

    await page.evaluate(() => {
      const fake = window.__WENVARA_FAKE__;
      if (fake) fake.state.update = { current: "1.8.0", latest: "1.9.0", update_available: true, url: "javascript:alert(1)", checked: true };
    });
    await page.click("button:has-text('Check for updates')");
    await page.waitForSelector("text=Version 1.9.0 is available.");
    expect(await page.locator("a:has-text('Download')").count()).toBe(0);
  });
});
