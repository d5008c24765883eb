import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import type { ImportPlanRow } from "../src/lib/types";
import { FIXTURE_NOW } from "../src/test/fixture";
import { largeExportPath } from "../src/test/importFake";
import { journeyHarness } from "./harness";

const journeys = journeyHarness();

const EXPORT = "/home/dev/Downloads/passwords.csv";

// The dialog picks the export; the vault's trash holds OLD_TOKEN; no reveal request takes the
// window elsewhere.
async function importScenario(page: Page, exportPath = EXPORT) {
  await page.addInitScript((path) => {
    const fake = window.__WENVARA_FAKE__;
    if (!fake) return;
    fake.state.revealRequests = [];
    const trashed = fake.state.deleted[0];
    if (trashed) fake.state.deleted.push({ ...trashed, name: "OLD_TOKEN" });
    fake.handle("plugin:dialog|open", () => path);
  }, exportPath);
}

async function open(exportPath = EXPORT) {
  const win = await journeys.open("/settings#backup", {
    clock: FIXTURE_NOW,
    fake: { locked: false },
    beforeLoad: (page) => importScenario(page, exportPath),
  });
  await win.page.waitForSelector("text=Choose export file…");
  return win;
}

const calls = (page: Page, cmd: string) => page.evaluate((c) => window.__WENVARA_FAKE__?.callsOf(c) ?? [], cmd);
const row = (page: Page, index: number) => page.locator(`tr[data-row="${index}"]`);

async function previewByDialog(page: Page, exportPath = EXPORT, detected = "Chrome / Safari / Firefox CSV") {
  await page.click("button:has-text('Choose export file…')");
  await page.waitForSelector(`code:has-text('${exportPath}')`);
  await page.click("button:has-text('Preview import')");
  await page.waitForSelector(`text=Detected: ${detected}`);
}

describe("import wizard", () => {
  it("picks with the dialog, renames a row to a trashed name, commits the plan and shreds the export", async () => {
    const { page } = await open();
    await previewByDialog(page);
    expect(await page.locator("[aria-current=step]").textContent()).toBe("2. Review");

    const wifi = row(page, 2);
    await wifi.getByRole("textbox").fill("old_token");
    expect(await wifi.getByRole("textbox").inputValue()).toBe("OLD_TOKEN");
    expect(await wifi.locator("[data-conflict]").textContent()).toBe("In trash");
    expect(await wifi.getByRole("combobox").inputValue()).toBe("skip");
    expect(await wifi.locator("option").allTextContents()).toEqual(["Skip"]);

    await row(page, 1).getByRole("combobox").selectOption("update");
    await page.click("button:has-text('Import 2 items')");
    await page.waitForSelector("text=Import finished");

    expect(await calls(page, "import_commit")).toEqual([
      {
        path: EXPORT,
        format: "chrome_csv",
        expectedCount: 3,
        plan: [
          { index: 0, action: "add", name_override: null, space_id: null },
          { index: 1, action: "update", name_override: null, space_id: null },
          { index: 2, action: "skip", name_override: "OLD_TOKEN", space_id: null },
        ],
      },
    ]);
    await page.waitForSelector("text=1 added · 1 updated · 1 skipped · 0 with problems");
    expect(await page.locator("text=Needs attention").count()).toBe(0);

    await page.click("button:has-text('Securely delete the file')");
    await page.waitForSelector("text=Export file deleted.");
    expect(await calls(page, "import_shred_file")).toEqual([{ path: EXPORT }]);

    await page.click("a:has-text('View imported secrets')");
    await page.waitForFunction(() => window.location.hash.startsWith("#/secrets?q="));
    expect(decodeURIComponent(await page.evaluate(() => window.location.hash))).toBe("#/secrets?q=tag:imported-2026-03-10");
  });

  it("lists failed rows without the shred offer, and offers it after a clean import of the same file", async () => {
    const { page } = await open();
    await previewByDialog(page);
    await row(page, 1).getByRole("combobox").selectOption("update");
    // The secret to update goes away between the preview and the commit.
    await page.evaluate(() => {
      const fake = window.__WENVARA_FAKE__;
      if (fake) fake.state.secrets = fake.state.secrets.filter((s) => s.name !== "DATABASE_URL");
    });
    await page.click("button:has-text('Import 3 items')");
    await page.waitForSelector("text=2 added · 0 updated · 0 skipped · 1 with problems");
    expect(await page.locator("[data-testid=import-failed] li").allTextContents()).toEqual([
      "DATABASE_URL — no secret with this name to update",
    ]);
    expect(await page.locator("text=Now delete the export file").count()).toBe(0);

    await page.click("button:has-text('Import another file')");
    await previewByDialog(page);
    // What was imported a moment ago now exists; only the missing secret is added.
    expect(await row(page, 0).locator("[data-conflict]").textContent()).toBe("Exists");
    await page.click("button:has-text('Skip all conflicts')");
    await page.click("button:has-text('Import 1 item')");
    await page.waitForSelector("text=1 added · 0 updated · 2 skipped · 0 with problems");
    await page.waitForSelector("text=Now delete the export file");
  });

  it("previews thousands of items, edits rows at the end of the list and commits a plan for every row", async () => {
    const count = 6_000;
    const exportPath = largeExportPath(count);
    const { page } = await open(exportPath);
    await previewByDialog(page, exportPath, "Bitwarden JSON");
    const table = page.getByRole("table");
    expect(await table.getAttribute("aria-rowcount")).toBe(String(count + 1));
    expect(await page.locator("tr[data-row]").count()).toBeLessThan(40);

    // Tab walks the rows past the first window and scrolls each into view.
    await row(page, 0).getByRole("textbox").focus();
    for (let i = 0; i < 30; i++) await page.keyboard.press("Tab");
    const tabbed = row(page, 15).getByRole("textbox");
    expect(await tabbed.evaluate((input) => input === document.activeElement)).toBe(true);
    const inView = await tabbed.evaluate((input) => {
      const box = input.getBoundingClientRect();
      const scroller = (input.closest("table")?.parentElement as HTMLElement).getBoundingClientRect();
      return box.top >= scroller.top && box.bottom <= scroller.bottom;
    });
    expect(inView).toBe(true);

    await table.evaluate((element) => {
      const scroller = element.parentElement as HTMLElement;
      scroller.scrollTop = scroller.scrollHeight;
    });
    const last = row(page, count - 1);
    await last.waitFor();
    expect(await last.getAttribute("aria-rowindex")).toBe(String(count + 1));
    await last.getByRole("textbox").fill("last_login");
    await row(page, count - 2).getByRole("combobox").selectOption("skip");
    // The rename is shown where it was typed, and the row keeps the preview's status.
    expect(await last.getByRole("textbox").inputValue()).toBe("LAST_LOGIN");
    expect(await last.locator("[data-conflict]").textContent()).toBe("New");

    await page.click(`button:has-text('Import ${count - 1} items')`);
    await page.waitForSelector(`text=${count - 1} added · 0 updated · 1 skipped · 0 with problems`);
    const [commit] = (await calls(page, "import_commit")) as { plan: ImportPlanRow[]; expectedCount: number }[];
    expect(commit?.expectedCount).toBe(count);
    const expected = Array.from({ length: count }, (_, index): ImportPlanRow => ({ index, action: "add", name_override: null, space_id: null }));
    expected[count - 2] = { index: count - 2, action: "skip", name_override: null, space_id: null };
    expected[count - 1] = { index: count - 1, action: "add", name_override: "LAST_LOGIN", space_id: null };
    expect(commit?.plan).toEqual(expected);
  });
});
