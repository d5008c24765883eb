import type {} from "../src/test/browserFake";
import type { Locator, Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import type { FakeError, FakeOptions, Gate } from "../src/test/fakeBridge";
import { FIXTURE_NOW, FIXTURE_PASSPHRASE } from "../src/test/fixture";
import { allowFocusOnBody, FIRST_UNLOCK } from "./focusGuard";
import { journeyHarness } from "./harness";
import { setVisibility } from "./visibility";

declare global {
  interface Window {
    __statusGate?: Gate;
    __syncGate?: Gate;
  }
}

const journeys = journeyHarness();

/**
 * Opens a window on the fake clock with no pending reveal request (a new one would take the main
 * window to the secrets list) and an empty local storage; `prepare` adds init scripts after that.
 */
async function open(route: string, fake: FakeOptions, prepare?: (page: Page) => Promise<unknown>) {
  return journeys.open(route, {
    clock: FIXTURE_NOW,
    fake: { ...fake, fixture: { revealRequests: [], ...fake.fixture } },
    beforeLoad: async (page) => {
      await page.addInitScript(() => {
        try {
          localStorage.clear();
        } catch {
          // A document without storage has nothing to clear.
        }
      });
      await prepare?.(page);
    },
  });
}

const calls = (page: Page, cmd: string) => page.evaluate((c) => window.__WENVARA_FAKE__?.callsOf(c) ?? [], cmd);


/**
 * Lets the page finish the work it queued after its last render (effects run in a later task), so
 * timers those effects start are registered before the fake clock is moved.
 */
const settle = (page: Page) =>
  page.evaluate(
    () =>
      new Promise<void>((resolve) => {
        const channel = new MessageChannel();
        let rounds = 0;
        channel.port1.onmessage = () => {
          if (++rounds === 2) resolve();
          else channel.port2.postMessage(null);
        };
        channel.port2.postMessage(null);
      }),
  );

const isFocused = (locator: Locator) => locator.evaluate((element) => element === document.activeElement);

describe("lock cover", () => {
  it("keeps the cover with its error after a wrong passphrase; the right one lifts it after a 440 ms leaving phase", async () => {
    const { page } = await open("/", { locked: true });
    const cover = page.locator(".lock-overlay");
    const field = cover.getByLabel("Passphrase");
    await field.waitFor();
    await page.clock.pauseAt(FIXTURE_NOW + 60_000);
    const submit = cover.getByRole("button", { name: "Unlock with passphrase" });
    expect(await isFocused(field)).toBe(true);
    expect(await submit.isDisabled()).toBe(true);

    await field.fill("wrong horse");
    await field.press("Enter");
    await cover.getByRole("alert").getByText("Wrong passphrase. Try again.", { exact: true }).waitFor();
    expect(await field.inputValue()).toBe("wrong horse");
    expect(await cover.getAttribute("class")).toBe("lock-overlay");

    await field.fill(FIXTURE_PASSPHRASE);
    allowFocusOnBody(page, FIRST_UNLOCK);
    await submit.click();
    await page.locator(".lock-overlay.is-leaving").waitFor();
    await settle(page);
    await page.clock.runFor(439);
    expect(await cover.getAttribute("class")).toBe("lock-overlay is-leaving");
    await page.clock.runFor(1);
    await cover.waitFor({ state: "detached" });
    await page.getByText("Unlocked", { exact: true }).waitFor();
    expect(await calls(page, "vault_unlock")).toEqual([
      { passphrase: "wrong horse", useTouchid: false },
      { passphrase: FIXTURE_PASSPHRASE, useTouchid: false },
    ]);
  });

  it("the stored-passphrase button relabels after a failure and is gone after the third, leaving the field", async () => {
    const { page } = await open("/", { locked: true }, (p) =>
      p.addInitScript(() => {
        const fake = window.__WENVARA_FAKE__;
        if (fake) fake.state.storedPassphrase = true;
      }),
    );
    const cover = page.locator(".lock-overlay");
    const auto = cover.locator("button.unlock-primary[type=button]");
    await auto.waitFor();
    expect(await auto.textContent()).toBe("Unlock");
    expect(await isFocused(auto)).toBe(true);

    const failures: [FakeError, string, string][] = [
      // A dismissed prompt is the user's own doing: a quiet hint, not an alert.
      [{ code: "cancelled", kind: "biometrics", message: "prompt dismissed" }, ".unlock-hint", "Unlock was cancelled."],
      [
        { code: "unavailable", kind: "keystore", message: "no keyring" },
        ".unlock-error[role=alert]",
        "Auto-unlock isn't available on this machine — enter your passphrase below instead.",
      ],
      [
        { code: "approval_required", kind: "daemon", message: "an approval is required" },
        ".unlock-error[role=alert]",
        "daemon: an approval is required",
      ],
    ];
    for (const [index, [error, selector, text]] of failures.entries()) {
      await page.evaluate((e) => window.__WENVARA_FAKE__?.fail("vault_unlock", e, 1), error);
      await auto.click();
      await cover.locator(selector).getByText(text, { exact: true }).waitFor();
      if (index === 0) expect(await cover.getByRole("alert").count()).toBe(0);
      if (index < failures.length - 1) expect(await auto.textContent()).toBe("Try system password again");
    }
    expect(await auto.count()).toBe(0);
    const field = cover.getByLabel("Passphrase");
    await page.waitForFunction(() => document.activeElement?.getAttribute("aria-label") === "Passphrase");

    await field.fill(FIXTURE_PASSPHRASE);
    allowFocusOnBody(page, FIRST_UNLOCK);
    await field.press("Enter");
    await cover.waitFor({ state: "detached" });
    expect(await calls(page, "vault_unlock")).toEqual([
      { passphrase: null, useTouchid: true },
      { passphrase: null, useTouchid: true },
      { passphrase: null, useTouchid: true },
      { passphrase: FIXTURE_PASSPHRASE, useTouchid: false },
    ]);
  });

  it.each([
    ["still unlocked", false],
    ["locked meanwhile", true],
  ])("a window shown again after hiding while unlocked is blank until the answer: %s", async (_, lockedAfter) => {
    const { page } = await open("/", { locked: false });
    const cover = page.locator(".lock-overlay");
    await page.getByText("Unlocked", { exact: true }).waitFor();
    await cover.waitFor({ state: "detached" });
    await page.clock.pauseAt(FIXTURE_NOW + 60_000);
    await page.evaluate((locked) => {
      const fake = window.__WENVARA_FAKE__;
      if (!fake) return;
      fake.setLocked(locked);
      window.__statusGate = fake.gate("vault_status");
    }, lockedAfter);

    await setVisibility(page, "hidden");
    await cover.waitFor();
    expect(await cover.textContent()).toBe("");
    await setVisibility(page, "visible");
    await expect.poll(() => page.evaluate(() => window.__statusGate?.pending ?? 0)).toBeGreaterThan(0);
    expect(await cover.textContent()).toBe("");
    expect(await cover.getAttribute("class")).toBe("lock-overlay");

    await page.evaluate(() => window.__statusGate?.close());
    if (lockedAfter) {
      await cover.getByLabel("Passphrase").waitFor();
      expect(await cover.getAttribute("class")).toBe("lock-overlay");
    } else {
      // The clock stands still: only a cover with no leaving phase can go.
      await cover.waitFor({ state: "detached" });
    }
  });

  it("explains a missing daemon, then an outdated one, and offers the unlock form once it answers", async () => {
    const { page } = await open("/", { locked: true, daemonReachable: false });
    const cover = page.locator(".lock-overlay");
    const heading = cover.getByRole("heading", { level: 2 });
    const commands = async () => (await cover.locator("pre").textContent())?.split("\n");
    await heading.getByText("Daemon not running", { exact: true }).waitFor();
    expect(await commands()).toEqual(["tovrik install", "# …or, if already installed:", "tovrikd"]);
    await cover.getByText("This window will pick up the daemon automatically once it's up.").waitFor();
    expect(await cover.getByLabel("Passphrase").count()).toBe(0);

    await page.evaluate(() => {
      const fake = window.__WENVARA_FAKE__;
      if (fake) fake.state.outdatedDaemon = true;
    });
    await page.clock.runFor(2_000);
    await heading.getByText("Background service needs updating", { exact: true }).waitFor();
    expect(await commands()).toEqual(["brew upgrade wenvara", "# …or run the installer again, then:", "tovrik daemon restart"]);

    await page.evaluate(() => {
      const fake = window.__WENVARA_FAKE__;
      if (!fake) return;
      fake.state.outdatedDaemon = false;
      fake.state.daemonReachable = true;
    });
    await page.clock.runFor(2_000);
    await cover.getByLabel("Passphrase").waitFor();
    expect(await heading.count()).toBe(0);
  });
});

describe("status dashboard", () => {
  const approvals = ["appr-1", "appr-2"].map((id) => ({
    id,
    name: "stripe/live-key",
    requested_at: "2026-03-10T11:59:00Z",
    cwd: null,
    reason: null,
    session_id: null,
  }));
  const card = (page: Page, title: string) => page.getByRole("region", { name: title, exact: true });

  it("fills its cards together after the slowest read, while the update card fills on its own", async () => {
    const { page } = await open("/", { locked: false, fixture: { approvals } }, (p) =>
      p.addInitScript(() => {
        const fake = window.__WENVARA_FAKE__;
        if (fake) window.__syncGate = fake.gate("sync_status");
      }),
    );
    await card(page, "Updates").getByText("Up to date (1.8.0)", { exact: true }).waitFor();
    await expect.poll(() => page.evaluate(() => window.__syncGate?.pending ?? 0)).toBe(1);
    for (const title of ["Secrets", "Pending approvals", "Recent activity", "Sync"]) {
      expect(await card(page, title).getByText("—", { exact: true }).count(), title).toBe(1);
    }

    await page.evaluate(() => window.__syncGate?.releaseAll());
    await card(page, "Sync").getByText("Not configured — this vault lives on this device only.").waitFor();
    const secretCount = await page.evaluate(() => window.__WENVARA_FAKE__?.state.secrets.length);
    expect(await card(page, "Secrets").locator("p").allTextContents()).toEqual([String(secretCount), "2 view-protected"]);
    const pending = card(page, "Pending approvals").getByText("2", { exact: true });
    expect(await pending.getAttribute("class")).toContain("text-warn");
    expect(await card(page, "Recent activity").getByRole("listitem").count()).toBe(3);

    await card(page, "Pending approvals").getByRole("link", { name: "Review" }).click();
    await page.waitForFunction(() => window.location.hash === "#/approvals");
  });

  it("a failed read empties only its own card, and the next round fills it", async () => {
    const { page } = await open("/", { locked: false }, (p) =>
      p.addInitScript(() => {
        window.__WENVARA_FAKE__?.fail("audit_log", { code: "internal", kind: "daemon", message: "audit log unreadable" }, 1);
      }),
    );
    await card(page, "Sync").getByText("Not configured — this vault lives on this device only.").waitFor();
    const activity = card(page, "Recent activity");
    expect(await activity.locator("p").allTextContents()).toEqual(["—"]);
    expect(await card(page, "Pending approvals").getByText("1", { exact: true }).count()).toBe(1);
    expect(await card(page, "Secrets").getByText("—", { exact: true }).count()).toBe(0);
    expect(await page.getByText("audit log unreadable").count()).toBe(0);

    await page.clock.runFor(10_000);
    await activity.getByRole("listitem").first().waitFor();
    expect(await activity.getByRole("listitem").count()).toBe(3);
  });
});

describe("update dot", () => {
  const dots = (page: Page) => page.locator(".app-sidebar .app-nav-dot");
  const settings = (page: Page) => page.getByRole("link", { name: "Settings", exact: true });
  const stored = (page: Page) =>
    page.evaluate(() => [localStorage.getItem("wenvara.updateAvailable"), localStorage.getItem("wenvara.updateCheckedAt")]);

  it.each([
    ["v1.9", true],
    ["1.8.0", false],
    ["1.9.0-beta", false],
  ])("a stored %s against the running 1.8.0, checked an hour ago: dot %s", async (version, shown) => {
    const checkedAt = String(FIXTURE_NOW - 3_600_000);
    const { page } = await open("/activity", { locked: false }, (p) =>
      p.addInitScript(
        ([v, at]) => {
          localStorage.setItem("wenvara.updateAvailable", v);
          localStorage.setItem("wenvara.updateCheckedAt", at);
        },
        [version, checkedAt] as const,
      ),
    );
    await page.locator("[data-screen=MainLayout]").waitFor();
    if (shown) {
      await settings(page).locator(".app-nav-dot").waitFor({ state: "attached" });
      expect(await stored(page)).toEqual([version, checkedAt]);
    } else {
      // Dropping the note is the layout's decision; once it is gone no dot may show.
      await page.waitForFunction(() => localStorage.getItem("wenvara.updateAvailable") === null);
      expect(await dots(page).count()).toBe(0);
    }
    expect(await calls(page, "check_for_update")).toEqual([]);
  });

  it("comes from the daily check onto Settings and never stands beside a badge", async () => {
    const { page } = await open("/activity", { locked: false }, (p) =>
      p.addInitScript(() => {
        const fake = window.__WENVARA_FAKE__;
        if (fake) fake.state.update = { current: "1.8.0", latest: "1.9.0", update_available: true, url: null, checked: true };
      }),
    );
    const dot = settings(page).locator(".app-nav-dot");
    await dot.waitFor({ state: "attached" });
    expect(await dot.getAttribute("title")).toBe("A new version is available — see Settings → About");
    const [version, checkedAt] = await stored(page);
    expect(version).toBe("1.9.0");
    expect(Number(checkedAt)).toBeGreaterThanOrEqual(FIXTURE_NOW);
    expect(Number(checkedAt)).toBeLessThan(FIXTURE_NOW + 600_000);

    // The overdue rotation and the pending approval give the two badges.
    await page.getByRole("link", { name: "Health (1)" }).waitFor();
    await page.getByRole("link", { name: "Approvals (1)" }).waitFor();
    expect(await dots(page).count()).toBe(1);
    const both = await page.$$eval(".app-sidebar .app-nav-item", (items) =>
      items.filter((item) => item.querySelector(".app-nav-dot") && item.querySelector(".app-nav-badge")).length,
    );
    expect(both).toBe(0);
    expect(await settings(page).locator(".app-nav-badge").count()).toBe(0);
  });
});

describe("popover copy", () => {
  // The blur hold and the copies in the order they reached the native side.
  const trail = (page: Page) =>
    page.evaluate(() =>
      (window.__WENVARA_FAKE__?.calls ?? [])
        .filter((c) => c.cmd === "set_blur_hide_suspended" || c.cmd === "reveal_secret")
        .map((c) => {
          if (c.cmd === "set_blur_hide_suspended") return `hold ${String(c.args.suspended)}`;
          const field = typeof c.args.field === "string" ? `.${c.args.field}` : "";
          return `copy ${String(c.args.name)}${field}${c.args.acknowledgedScreenCapture ? " acknowledged" : ""}`;
        }),
    );
  const toast = (page: Page, text: string) => page.getByRole("status").getByText(text, { exact: true });

  async function search(page: Page, text: string, first: string) {
    const input = page.getByRole("textbox", { name: "Search secrets" });
    await input.fill(text);
    await page.locator("#popover-row-0").getByText(first, { exact: true }).waitFor();
    return input;
  }

  it("copies the primary value and a field inside the blur hold, clears them later, and never sends a protected one", async () => {
    const { page } = await open("/popover", { locked: false });
    const input = await search(page, "stripe", "stripe/live-key");
    await input.press("Enter");
    await toast(page, "Copied · clears in 20 s").waitFor();
    await expect.poll(() => trail(page)).toEqual(["hold true", "copy stripe/live-key", "hold false"]);
    expect(await calls(page, "reveal_secret")).toEqual([
      {
        name: "stripe/live-key",
        reason: "Copy stripe/live-key to clipboard",
        copyToClipboard: true,
        acknowledgedScreenCapture: false,
        field: null,
        liveOnly: false,
      },
    ]);

    await page.locator("#popover-row-0 button.quick-chip", { hasText: "Endpoint URL" }).click();
    await toast(page, "Endpoint URL copied · clears in 20 s").waitFor();
    await expect.poll(() => trail(page)).toEqual([
      "hold true",
      "copy stripe/live-key",
      "hold false",
      "hold true",
      "copy stripe/live-key.endpoint",
      "hold false",
    ]);

    await page.clock.runFor(20_000);
    expect(await calls(page, "clear_clipboard_if_ours")).toEqual([{ expectedChangeCount: 1 }, { expectedChangeCount: 1 }]);

    await search(page, "github/login", "github/login");
    await input.press("Enter");
    await toast(page, "github/login is view-protected — it can't be copied.").waitFor();
    expect(await calls(page, "reveal_secret")).toHaveLength(2);
    expect(await calls(page, "set_blur_hide_suspended")).toHaveLength(4);
  });

  it("asks first while the screen is recorded, copies on confirmation, and reports a refusal; each inside the hold", async () => {
    const { page } = await open("/popover", { locked: false }, (p) =>
      p.addInitScript(() => {
        window.__WENVARA_FAKE__?.fail("reveal_secret", { code: "screen_recording_active", kind: "daemon", message: "screen is recorded" }, 1);
      }),
    );
    const input = await search(page, "mail", "mail/password");
    await input.press("Enter");
    const dialog = page.getByRole("dialog", { name: "Screen recording active" });
    await dialog.waitFor();
    await expect.poll(() => trail(page)).toEqual(["hold true", "copy mail/password", "hold false"]);
    expect(await page.getByRole("status").count()).toBe(0);

    await dialog.getByRole("button", { name: "Reveal anyway" }).click();
    await toast(page, "Copied · clears in 20 s").waitFor();
    await dialog.waitFor({ state: "hidden" });
    await expect.poll(() => trail(page)).toEqual([
      "hold true",
      "copy mail/password",
      "hold false",
      "hold true",
      "copy mail/password acknowledged",
      "hold false",
    ]);

    await page.evaluate(() => window.__WENVARA_FAKE__?.fail("reveal_secret", "approval denied by policy", 1));
    await input.press("Enter");
    await toast(page, "approval denied by policy").waitFor();
    await expect.poll(async () => (await trail(page)).slice(6)).toEqual(["hold true", "copy mail/password", "hold false"]);
  });
});
