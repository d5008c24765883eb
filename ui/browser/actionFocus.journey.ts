import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { journeyHarness } from "./harness";

// Every screen's actions, by keys only, at the window's usual width and at 767 px. The harness
// checks after each key that the focus stands on a visible control; these journeys say which one
// each action leads to: the neighbour of a removed row, the new step's first control, the first
// control of a sheet, the tab a screen was opened at.

const journeys = journeyHarness();

const WIDTHS = [1280, 767] as const;
const EXPORT = "/home/dev/Downloads/passwords.csv";

async function open(route: string, width: number, beforeLoad?: (page: Page) => Promise<void>) {
  const win = await journeys.open(route, {
    fake: { locked: false, fixture: { approvals: [], revealRequests: [] } },
    beforeLoad: async (page) => {
      await page.setViewportSize({ width, height: 800 });
      await beforeLoad?.(page);
    },
  });
  return win.page;
}

/** Whether the focused element matches `css`. */
const focusedOn = (page: Page, css: string) => page.evaluate((sel) => document.activeElement?.matches(sel) ?? false, css);

/** Where the focus is, for a failure's message: the element's name and its row. */
const focusedAt = (page: Page) =>
  page.evaluate(() => {
    const active = document.activeElement;
    if (active === null || active === document.body) return "the page body";
    const row = active.closest("[data-secret], [data-trash-row]");
    const where = row ? ` in ${row.getAttribute("data-secret") ?? row.getAttribute("data-trash-row")}` : "";
    return `${active.getAttribute("aria-label") ?? active.textContent?.trim() ?? active.tagName}${where}`;
  });

/** The names of the secrets' rows, in the order shown. */
const rowNames = (page: Page) => page.locator("[data-secret]").evaluateAll((rows) => rows.map((r) => r.getAttribute("data-secret") ?? ""));

describe.each(WIDTHS)("at %d px, by keys", (width) => {
  it("the add sheet opens on its first kind card by Ctrl+N and by Add secret, and gives the focus back when it closes", async () => {
    const page = await open("/secrets", width);
    await page.waitForSelector("[data-secret]");
    const firstCard = "dialog[open] .type-card[data-kind]:first-of-type";
    const addButton = page.locator(".secrets-hero button:has-text('Add secret')");

    await addButton.focus();
    await page.keyboard.press("Enter");
    await expect.poll(() => focusedOn(page, firstCard)).toBe(true);
    // Enter picks the card; its name field takes the focus; Escape gives it back to the opener.
    await page.keyboard.press("Enter");
    await expect.poll(() => focusedOn(page, "dialog[open] input[placeholder='GITHUB_TOKEN']")).toBe(true);
    await page.keyboard.press("Escape");
    await expect.poll(() => focusedOn(page, ".secrets-hero button")).toBe(true);

    await page.locator(".secret-row-open").first().focus();
    await page.keyboard.press("Control+n");
    await expect.poll(() => focusedOn(page, firstCard)).toBe(true);
    await page.keyboard.press("Escape");
    await expect.poll(() => focusedOn(page, ".secret-row-open")).toBe(true);
  });

  it("Move to trash confirmed gives the focus to the next row", async () => {
    const page = await open("/secrets?group=none", width);
    await page.waitForSelector("[data-secret]");
    const [first, second] = await rowNames(page);
    await page.locator(`[data-secret='${first}'] .secret-row-open`).focus();
    await page.keyboard.press("Enter");
    // Beside the list at this width; on the secret's own page below 900 px.
    const trash = page.locator("[data-screen] button[aria-label='Move to trash']").first();
    await trash.waitFor();
    await trash.focus();
    await page.keyboard.press("Enter");
    await page.waitForSelector("dialog[open]");
    // A destructive question starts on Cancel; Tab reaches the confirmation.
    await page.keyboard.press("Tab");
    await page.keyboard.press("Enter");
    await page.waitForSelector(`[data-secret='${first}']`, { state: "detached" });
    // Beside the list the pane's row went: its neighbour takes the focus. The secret's own page
    // goes back to the list, entered at its first control (the harness checks it is one).
    if (width >= 900) await expect.poll(() => focusedOn(page, `[data-secret='${second}'] .secret-row-open`)).toBe(true);
  });

  it("the import wizard gives the focus to each new step's first control", async () => {
    const page = await open("/settings#backup", width, async (p) => {
      await p.addInitScript((path) => {
        const fake = window.__WENVARA_FAKE__;
        if (!fake) return;
        fake.state.revealRequests = [];
        fake.handle("plugin:dialog|open", () => path);
      }, EXPORT);
    });
    const choose = page.locator("button:has-text('Choose export file…')");
    await choose.focus();
    await page.keyboard.press("Enter");
    await page.waitForSelector(`code:has-text('${EXPORT}')`);
    await page.locator("button:has-text('Preview import')").focus();
    await page.keyboard.press("Enter");
    await expect.poll(() => focusedAt(page)).toBe("Import all");

    await page.locator("[data-import-steps] button.btn-primary").focus();
    await page.keyboard.press("Enter");
    await page.waitForSelector("text=Import finished");
    await expect.poll(() => focusedAt(page)).toBe("View imported secrets");

    await page.locator("button:has-text('Import another file')").focus();
    await page.keyboard.press("Enter");
    await expect.poll(() => focusedAt(page)).toBe("Choose export file…");
  });

  it("Restore and Purge in the Trash give the focus to the next row's same control, and the last to Refresh", async () => {
    const page = await open("/settings#trash", width, async (p) => {
      await p.addInitScript(() => {
        const fake = window.__WENVARA_FAKE__;
        const first = fake?.state.deleted[0];
        if (fake && first) fake.state.deleted = ["one", "two", "three"].map((name) => ({ ...first, name: `old/${name}` }));
      });
    });
    const button = (name: string, action: string) => page.locator(`[data-trash-row='old/${name}'] [data-trash-action=${action}]`);
    await button("one", "restore").focus();
    await page.keyboard.press("Enter");
    await page.waitForSelector("[data-trash-row='old/one']", { state: "detached" });
    await expect.poll(() => focusedAt(page)).toBe("Restore in old/two");

    await button("two", "purge").focus();
    await page.keyboard.press("Enter");
    await page.keyboard.type("old/two");
    await page.keyboard.press("Tab");
    await page.keyboard.press("Enter");
    await page.waitForSelector("[data-trash-row='old/two']", { state: "detached" });
    await expect.poll(() => focusedAt(page)).toBe("Purge now in old/three");

    await button("three", "restore").focus();
    await page.keyboard.press("Enter");
    await page.waitForSelector("text=Trash is empty.");
    await expect.poll(() => focusedAt(page)).toBe("Refresh");
  });

  it("Settings opened at a tab gives the focus to that tab, and Enter on another keeps it there", async () => {
    const page = await open("/secrets", width);
    await page.locator(".secret-row-open").first().focus();
    // A screen that goes takes its control with it: the new screen's entry takes the focus.
    await page.evaluate(() => (location.hash = "#/trash"));
    await page.waitForSelector("[data-screen='TrashTab']");
    await expect.poll(() => focusedAt(page)).toBe("Trash");
    expect(await focusedOn(page, "[role=tab][aria-selected=true]")).toBe(true);

    await page.locator("[role=tab]:has-text('Backup')").focus();
    await page.keyboard.press("Enter");
    await page.waitForSelector("[data-tab='backup']");
    expect(await focusedOn(page, "[role=tab][aria-selected=true]")).toBe(true);

    // The palette's Settings opens at the tab the page holds.
    await page.keyboard.press("Control+k");
    await page.keyboard.type("settings");
    await page.keyboard.press("Enter");
    await page.waitForSelector("dialog[open]", { state: "detached" });
    expect(await focusedOn(page, "[role=tab][aria-selected=true]")).toBe(true);
  });
});

describe("a middle row removed by keys gives the focus to the row after it", () => {
  it("a secret trashed from the pane beside the list", async () => {
    const page = await open("/secrets?group=none", 1280);
    await page.waitForSelector("[data-secret]");
    const [, middle, after] = await rowNames(page);
    await page.locator(`[data-secret='${middle}'] .secret-row-open`).focus();
    await page.keyboard.press("Enter");
    await page.waitForSelector(`[data-detail-pane='${middle}']`);
    await page.locator("[data-detail-pane] button[aria-label='Move to trash']").focus();
    await page.keyboard.press("Enter");
    await page.waitForSelector("dialog[open]");
    await page.keyboard.press("Tab");
    await page.keyboard.press("Enter");
    await page.waitForSelector(`[data-secret='${middle}']`, { state: "detached" });
    await expect.poll(() => focusedOn(page, `[data-secret='${after}'] .secret-row-open`)).toBe(true);
  });

  it("a link removed in a secret's inventory editor", async () => {
    const page = await open(`/secrets/${encodeURIComponent("stripe/live-key")}`, 1280);
    await page.waitForSelector("h1:has-text('stripe/live-key')");
    await page.locator("[data-screen='SecretDetailPage'] button:text-is('Edit')").first().focus();
    await page.keyboard.press("Enter");
    await page.locator("[data-card='inventory'] button:has-text('Edit')").focus();
    await page.keyboard.press("Enter");
    const links = "[data-editor='inventory'] [data-section='links']";
    await page.waitForSelector(links);
    // Two more links after the stored one, added by keys.
    for (const label of ["Second", "Third"]) {
      await page.locator(`${links} input[aria-label='Label']`).focus();
      await page.keyboard.type(label);
      await page.locator(`${links} input[aria-label='URL']`).focus();
      await page.keyboard.type(`https://${label.toLowerCase()}.example`);
      await page.locator(`${links} button:text-is('Add link')`).focus();
      await page.keyboard.press("Enter");
      await page.waitForSelector(`${links} li:has-text('${label}')`);
    }
    await page.locator(`${links} li:has-text('Second') button[aria-label='Remove']`).focus();
    await page.keyboard.press("Enter");
    await page.waitForSelector(`${links} li:has-text('Second')`, { state: "detached" });
    const next = page.locator(`${links} li:has-text('Third') button[aria-label='Remove']`);
    await expect.poll(() => next.evaluate((el) => el === document.activeElement)).toBe(true);
  });
});
