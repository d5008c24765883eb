import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { FIXTURE_NOW } from "../src/test/fixture";
import { journeyHarness, stopClock, type Harness } from "./harness";

const journeys = journeyHarness();

async function open(route: string, options: Parameters<Harness["open"]>[1] = {}) {
  // No pending approvals or reveal requests: a new one takes the window to the secrets list.
  const win = await journeys.open(route, { clock: FIXTURE_NOW, fake: { locked: false, fixture: { approvals: [], revealRequests: [] } }, ...options });
  return win;
}

const calls = (page: Page, cmd: string) => page.evaluate((c) => window.__WENVARA_FAKE__?.callsOf(c) ?? [], cmd);
const primary = "[aria-label='Fields'] [data-field='']";

describe("secret detail page", () => {
  it("reveals with a countdown and hides, copies and clears, duplicates, and keeps a protected value hidden", async () => {
    const { page } = await open("/secrets/stripe%2Flive-key");
    await page.waitForSelector("h1:has-text('stripe/live-key')");
    // Held still, so a busy machine cannot take a second off the countdown before it is read.
    await stopClock(page);

    await page.click(`${primary} button[aria-label='More actions']`);
    await page.click("role=menuitem[name='Reveal on screen']");
    await page.waitForSelector(`${primary} [data-revealed]`);
    expect(await page.textContent(`${primary} .reveal-countdown`)).toContain("15s");
    // The drain is a 2px bar; its fill is scaled from its left end.
    expect(await page.locator(`${primary} .reveal-drain`).evaluate((e) => e.getBoundingClientRect().height)).toBe(2);
    expect(await page.locator(`${primary} .reveal-drain-fill`).evaluate((e) => getComputedStyle(e).transformOrigin.startsWith("0px"))).toBe(true);
    await page.clock.runFor(15_500);
    await page.waitForSelector(`${primary} [data-revealed]`, { state: "detached" });

    await page.click(`${primary} button:has-text('Copy')`);
    await page.waitForSelector(`${primary} button:has-text('Copied')`);
    await page.clock.runFor(20_500);
    expect(await calls(page, "clear_clipboard_if_ours")).toEqual([{ expectedChangeCount: 1 }]);
    await page.waitForSelector(`${primary} button:has-text('Copied')`, { state: "detached" });

    await page.click("button[aria-label='Duplicate']");
    await page.waitForFunction(() => window.location.hash === "#/secrets/stripe%2Flive-key_COPY");
    await page.waitForSelector("h1:has-text('stripe/live-key_COPY')");

    await page.evaluate(() => {
      window.location.hash = "#/secrets/github%2Flogin";
    });
    await page.waitForSelector("h1:has-text('github/login')");
    expect(await page.isDisabled(`${primary} button:has-text('Copy')`)).toBe(true);
    await page.click(`${primary} button[aria-label='More actions']`);
    expect(await page.locator("role=menuitem[name='Reveal on screen']").count()).toBe(0);
    expect(await page.locator("text=View-protected — this value can be used, never shown.").count()).toBe(1);
  });

  it("gives the focus back to a line's menu button when its value or its large type goes", async () => {
    const { page } = await open("/secrets/stripe%2Flive-key");
    await page.waitForSelector("h1:has-text('stripe/live-key')");
    const menu = `${primary} button[aria-label='More actions']`;
    const focusedIsMenu = () => page.evaluate((sel) => document.activeElement === document.querySelector(sel), menu);

    // From the first line and from a later one: the focus goes back to the opener's own menu button.
    const laterMenu = "[aria-label='Fields'] [data-field='endpoint'] button[aria-label='More actions']";
    for (const [opener, close] of [[menu, "Escape"], [menu, "Hide"], [laterMenu, "Escape"], [laterMenu, "Hide"]] as const) {
      await page.click(opener);
      await page.click("role=menuitem[name='Large type']");
      await page.waitForSelector("dialog[open] [data-large-type]");
      if (close === "Escape") await page.keyboard.press("Escape");
      else await page.click("dialog[open] button:has-text('Hide value')");
      await page.waitForSelector("dialog[open]", { state: "detached" });
      await page.waitForFunction((sel) => document.activeElement === document.querySelector(sel), opener);
    }

    await page.click(menu);
    await page.click("role=menuitem[name='Reveal on screen']");
    await page.waitForSelector(`${primary} [data-revealed]`);
    expect(await page.evaluate(() => document.activeElement?.getAttribute("aria-label"))).toBe("Hide value");
    await page.clock.runFor(15_500);
    await page.waitForSelector(`${primary} [data-revealed]`, { state: "detached" });
    expect(await focusedIsMenu()).toBe(true);
  });

  // By keys, at both widths: each action that goes with its button leaves the focus where it leads.
  it.each([1280, 767])("keeps the focus on a control through the field editor, the inventory lists and Duplicate at %i px", async (width) => {
    const { page } = await open("/secrets/stripe%2Flive-key");
    await page.setViewportSize({ width, height: 800 });
    await page.waitForSelector("h1:has-text('stripe/live-key')");
    const focused = (sel: string) => page.evaluate((s) => document.activeElement?.matches(s) ?? false, sel);
    const enterOn = async (sel: string) => {
      await page.focus(sel);
      await page.keyboard.press("Enter");
    };

    // The field editor opens at its first field and closes back on the button that opened it.
    await enterOn("button[aria-label='Edit fields']");
    expect(await focused(".field-edit-list [data-draft] *")).toBe(true);
    await enterOn("[aria-label='Fields'] button:has-text('Cancel')");
    await page.waitForSelector("[aria-label='Fields'][data-mode='view']");
    expect(await focused("button[aria-label='Edit fields']")).toBe(true);

    // The inventory editor's lists: Add link to the new row, its removal back to the link's inputs.
    await enterOn("button:has-text('Edit')");
    await enterOn("[data-card='inventory'] button:has-text('Edit')");
    const links = "[data-editor='inventory'] [data-section='links']";
    await page.fill(`${links} input[aria-label='Label']`, "Docs");
    await page.fill(`${links} input[aria-label='URL']`, "https://docs.example");
    const before = await page.locator(`${links} [data-row]`).count();
    await enterOn(`${links} button:has-text('Add link')`);
    expect(await focused(`${links} [data-row]:nth-child(${before + 1}) button[aria-label='Remove']`)).toBe(true);
    await page.keyboard.press("Enter");
    expect(await page.locator(`${links} [data-row]`).count()).toBe(before);
    expect(await focused(`${links} button, ${links} input`)).toBe(true);
    await page.keyboard.press("Escape");
    await page.waitForSelector("[data-editor='inventory']", { state: "hidden" });

    // Duplicate: the copy's page is entered at its first control, as a screen arrived at is.
    await enterOn("button[aria-label='Duplicate']");
    await page.waitForSelector("h1:has-text('stripe/live-key_COPY')");
    await page.waitForFunction(() => document.activeElement?.textContent?.includes("Back"));
  });

  it("shows the load-error card, not the error screen, for a malformed route", async () => {
    const { page } = await open("/secrets/%E0%A4");
    await page.waitForSelector("[data-error='load']");
    expect(await page.locator("[data-screen='SecretDetailPage']").count()).toBe(1);
  });

  it("saves field edits in order: the removal, then the rename", async () => {
    const { page } = await open("/secrets/stripe%2Flive-key");
    await page.waitForSelector("h1:has-text('stripe/live-key')");
    await page.click("button[aria-label='Edit fields']");
    await page.click("[data-draft='access_key_id'] button[aria-label='Remove field']");
    await page.fill("[data-draft='endpoint'] input[aria-label='Identifier']", "API URL");
    await page.click("[aria-label='Fields'] button:has-text('Save')");
    await page.waitForSelector("[aria-label='Fields'][data-mode='view']");
    const sent = await page.evaluate(() =>
      (window.__WENVARA_FAKE__?.calls ?? [])
        .filter((c) => c.cmd.endsWith("_secret_field") || c.cmd === "reorder_secret_fields")
        .map((c) => [c.cmd, c.args.field, c.args.newName ?? null]),
    );
    expect(sent).toEqual([
      ["remove_secret_field", "access_key_id", null],
      ["edit_secret_field", "endpoint", "api_url"],
    ]);
    await page.waitForSelector("[data-field='api_url']");
  });

  it("governs a secret and edits its inventory, showing an unsafe link as text", async () => {
    const { page } = await open("/secrets/stripe%2Flive-key");
    await page.waitForSelector("h1:has-text('stripe/live-key')");
    const dashboard = page.locator("[data-card='inventory'] a:has-text('https://dashboard.example/stripe')");
    expect(await dashboard.getAttribute("target")).toBe("_blank");
    expect(await dashboard.getAttribute("rel")).toBe("noopener noreferrer");

    await page.click("role=radio[name='Never']");
    await page.waitForFunction(() => (window.__WENVARA_FAKE__?.callsOf("set_approval").length ?? 0) === 1);

    await page.click("button:has-text('Edit')");
    await page.click("[data-card='inventory'] button:has-text('Edit')");
    await page.fill("[data-editor='inventory'] input[aria-label='Label']", "Trap");
    await page.fill("[data-editor='inventory'] [data-section='links'] input[aria-label='URL']", "javascript:alert(1)");
    await page.click("button:has-text('Add link')");
    await page.fill("[data-editor='inventory'] input[aria-label='Owner']", "  ");
    await page.click("[data-editor='inventory'] button:has-text('Save')");
    await page.waitForSelector("[data-editor='inventory']", { state: "hidden" });
    expect(await calls(page, "set_inventory")).toEqual([
      { name: "stripe/live-key", patch: { clear_owner: true, add_links: [{ label: "Trap", url: "javascript:alert(1)" }] } },
    ]);
    await page.waitForSelector("[data-card='inventory'] [data-unsafe-link]:has-text('Trap')");
    expect(await page.locator("[data-card='inventory'] a:has-text('Trap')").count()).toBe(0);
    expect(await page.locator("[data-card='metadata']").count()).toBe(1);
  });

  it("shows a live code in its capsule with the ring starting at the top, and the row chevron only on hover", async () => {
    const { page } = await open("/secrets/github%2Flogin");
    await page.waitForSelector("h1:has-text('github/login')");
    await page.evaluate((now) => {
      window.__WENVARA_FAKE__?.handle("reveal_secret", () => ({
        value: "492817",
        clipboard_change_count: null,
        totp_period: 30,
        totp_expires_at: Math.floor(now / 1000) + 21,
        otp_live_until: Math.floor(now / 1000) + 80,
      }));
    }, FIXTURE_NOW);
    await page.click("button:has-text('Allow viewing')");
    const otp = "[aria-label='Fields'] [data-field='otp']";
    const chevron = page.locator(`${otp} button[aria-label='More actions']`);
    await page.mouse.move(0, 0);
    expect(await chevron.evaluate((e) => getComputedStyle(e).opacity)).toBe("0");
    await page.hover(otp);
    await page.waitForFunction((sel) => getComputedStyle(document.querySelector(sel) as Element).opacity === "1", `${otp} .field-row-chevron`);

    await chevron.click();
    await page.click("role=menuitem[name='Reveal on screen']");
    await page.waitForSelector(`${otp} .totp-capsule .totp-digits`);
    expect(await page.textContent(`${otp} .totp-digits`)).toBe("492817");
    // A circle's stroke starts at 3 o'clock; turned back a quarter it starts at 12.
    const turn = await page.locator(`${otp} .totp-ring-fill`).evaluate((e) => new DOMMatrix(getComputedStyle(e).transform));
    expect([Math.round(turn.a), Math.round(turn.b)]).toEqual([0, -1]);
    expect(await page.locator(`${otp} .totp-live`).textContent()).toContain("Live for");
  });
});
