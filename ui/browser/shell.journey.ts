import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { accessibilityOf, checkThenClose, listening, problemsOf, startHarness, type Harness, type PageWindow } from "./harness";

let harness: Harness;
let opened: PageWindow[] = [];

async function open(route: string, options?: Parameters<Harness["open"]>[1]) {
  const win = await harness.open(route, options);
  opened.push(win);
  return win;
}

const unlocked = { locked: false, fixture: { revealRequests: [] } };
const hash = (page: Page) => page.evaluate(() => window.location.hash);
const calls = (page: Page, cmd: string) => page.evaluate((c) => window.__WENVARA_FAKE__?.callsOf(c) ?? [], cmd);

beforeAll(async () => {
  harness = await startHarness();
});

afterAll(async () => {
  await harness?.close();
});

afterEach(async () => {
  const windows = opened;
  opened = [];
  await checkThenClose(windows, async (win) => {
    expect(await problemsOf(win)).toEqual([]);
    expect(await accessibilityOf(win)).toEqual([]);
  });
});

describe("main window", () => {
  it("the palette opens with Ctrl+K, keeps the selection on the last row and runs it", async () => {
    const { page } = await open("/", { fake: unlocked });
    await page.locator(".app-header button[aria-label=Lock]").waitFor();
    await page.keyboard.press("Control+k");
    const input = page.getByRole("textbox", { name: "Command palette" });
    await input.waitFor();
    await page.waitForFunction(() => document.activeElement?.getAttribute("aria-label") === "Command palette");
    await page.keyboard.type("go to");
    for (let i = 0; i < 12; i++) await page.keyboard.press("ArrowDown");
    expect(await input.getAttribute("aria-activedescendant")).toBe("palette-row-5");
    // The palette closes once its new screen shows, and gives that screen the focus.
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => window.location.hash === "#/settings");
    await page.waitForSelector("dialog[open]", { state: "detached" });
  });

  it("while locked, Ctrl+K and Ctrl+N do nothing", async () => {
    const { page } = await open("/", { fake: { fixture: { revealRequests: [] } } });
    await page.getByLabel("Passphrase").waitFor();
    await page.keyboard.press("Control+k");
    await page.keyboard.press("Control+n");
    expect(await page.locator("dialog[open]").count()).toBe(0);
    expect(await hash(page)).toBe("#/");
  });

  it("shows 99+ for many approvals with the real count in its label, and follows open-secret", async () => {
    const approvals = Array.from({ length: 150 }, (_, i) => ({
      id: `a${i}`,
      name: "stripe/live-key",
      requested_at: "2026-03-10T11:59:00Z",
      cwd: null,
      reason: null,
      session_id: null,
    }));
    const { page } = await open("/", { fake: { locked: false, fixture: { revealRequests: [], approvals } } });
    const item = page.getByRole("link", { name: "Approvals (150)" });
    await item.waitFor();
    expect(await item.locator(".app-nav-badge").textContent()).toBe("99+");
    await listening(page, "open-secret");
    await page.evaluate(() => window.__WENVARA_FAKE__?.emit("open-secret", "db/main"));
    await page.waitForFunction(() => window.location.hash === "#/secrets/db%2Fmain");
  });

  it("a pending reveal request brings the window forward once and opens Secrets", async () => {
    const { page } = await open("/activity", { fake: { locked: false } });
    await page.waitForFunction(() => window.location.hash === "#/secrets");
    // The next poll finds the same request waiting: it does not bring the window forward again.
    const polls = (await calls(page, "pending_reveal_requests")).length;
    await page.waitForFunction((n) => (window.__WENVARA_FAKE__?.callsOf("pending_reveal_requests").length ?? 0) >= n + 1, polls);
    expect(await calls(page, "show_main_window_cmd")).toHaveLength(1);
  });

  it("a first run goes through the wizard and lands on Secrets", async () => {
    const { page } = await open("/", { fake: { locked: true, onboarding: true } });
    await page.waitForFunction(() => window.location.hash === "#/onboarding");
    await page.getByRole("button", { name: "Get started" }).click();
    await page.getByRole("checkbox").check();
    await page.getByRole("button", { name: "Continue" }).click();
    await page.getByRole("button", { name: "Continue" }).click();
    await page.getByRole("radio", { name: "Add one now" }).check();
    await page.getByLabel("Name").fill("GITHUB_TOKEN");
    await page.getByLabel("Value (input hidden)").fill("ghp_1");
    await page.getByRole("button", { name: "Finish setup" }).click();
    await page.getByText("First secret added").waitFor();
    const asked = (await calls(page, "should_launch_onboarding")).length;
    await page.getByRole("button", { name: "Open Wenvara" }).click();
    await page.waitForFunction(() => window.location.hash === "#/secrets");
    // The layout made at /secrets asks whether to onboard and has its answer (the stand-in answers at
    // once), yet does not send the user back.
    await page.waitForFunction((n) => (window.__WENVARA_FAKE__?.callsOf("should_launch_onboarding").length ?? 0) > n, asked);
    expect(await hash(page)).toBe("#/secrets");
  });
});

describe("quick windows", () => {
  it("Quick Access copies a field inside the blur hold and hides on Escape", async () => {
    const { page } = await open("/quick-access", { fake: unlocked });
    const input = page.getByRole("textbox", { name: "Search secrets" });
    await input.waitFor();
    await input.fill("mail/password");
    await page.locator("#quick-access-row-0").waitFor();
    await page.keyboard.press("Control+1");
    await page.getByText("username copied · clears in 20 s").waitFor();
    const held = await page.evaluate(() =>
      (window.__WENVARA_FAKE__?.calls ?? [])
        .filter((c) => c.cmd === "set_blur_hide_suspended" || c.cmd === "reveal_secret")
        .map((c) => (c.cmd === "reveal_secret" ? `copy ${String(c.args.field)}` : `hold ${String(c.args.suspended)}`)),
    );
    expect(held).toEqual(["hold true", "copy username", "hold false"]);
    await page.keyboard.press("Control+Enter");
    expect(await calls(page, "open_secret_in_main")).toEqual([{ name: "mail/password" }]);
    await page.keyboard.press("Escape");
    expect(await calls(page, "quick_access_hide")).toHaveLength(1);
  });

  it("the popover clears its search on the first Escape and hides on the second", async () => {
    const { page } = await open("/popover", { fake: unlocked });
    const input = page.getByRole("textbox", { name: "Search secrets" });
    await input.fill("stripe");
    await page.locator("#popover-results").waitFor();
    await page.keyboard.press("Escape");
    expect(await input.inputValue()).toBe("");
    expect(await calls(page, "popover_hide")).toHaveLength(0);
    await page.keyboard.press("Escape");
    expect(await calls(page, "popover_hide")).toHaveLength(1);
  });

  it("the locked popover does not act on typed characters, and Enter still presses Unlock vault…", async () => {
    const { page } = await open("/popover", { fake: { locked: true } });
    const unlock = page.getByRole("button", { name: "Unlock vault…" });
    await unlock.focus();
    await page.keyboard.type("ab c d");
    await page.keyboard.press("Space");
    expect(await calls(page, "show_main_window_cmd")).toHaveLength(0);
    await page.keyboard.press("Enter");
    await expect.poll(() => calls(page, "show_main_window_cmd")).toHaveLength(1);
  });

  it("a Spanish browser gets Spanish texts", async () => {
    const { page } = await open("/quick-access", {
      fake: { locked: true },
      beforeLoad: async (p) => {
        await p.addInitScript(() => {
          Object.defineProperty(navigator, "language", { get: () => "es-ES" });
          Object.defineProperty(navigator, "languages", { get: () => ["es-ES", "es"] });
        });
      },
    });
    await page.getByText("Vault bloqueado").waitFor();
  });
});
