import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { FIXTURE_NOW } from "../src/test/fixture";
import { journeyHarness } from "./harness";

const journeys = journeyHarness();

const CHOSEN = "/home/dev/Backups/chosen.wvbackup";
const RESTORE = "/home/dev/Backups/wenvara-20260301.wvbackup";
const DEFAULT_DEST = "/home/dev/Downloads/wenvara-20260310.wvbackup";

async function backupScenario(page: Page) {
  await page.addInitScript(
    ([chosen, restore]) => {
      const fake = window.__WENVARA_FAKE__;
      if (!fake) return;
      fake.state.revealRequests = [];
      fake.handle("plugin:dialog|save", () => chosen);
      fake.handle("plugin:dialog|open", () => restore);
    },
    [CHOSEN, RESTORE],
  );
}

async function open() {
  const win = await journeys.open("/settings#backup", { clock: FIXTURE_NOW, fake: { locked: false }, beforeLoad: backupScenario });
  await win.page.waitForSelector("section[aria-label='Export encrypted backup']");
  return win;
}

const calls = (page: Page, cmd: string) => page.evaluate((c) => window.__WENVARA_FAKE__?.callsOf(c) ?? [], cmd);
const section = (page: Page, title: string) => page.locator(`section[aria-label='${title}']`);

describe("backup", () => {
  it("exports with a generated passphrase to the default file without replacing, then to a chosen file with replacing", async () => {
    const { page } = await open();
    const card = section(page, "Export encrypted backup");
    await page.waitForFunction(
      (dest) => (document.querySelector("input[aria-label='Destination file']") as HTMLInputElement | null)?.value === dest,
      DEFAULT_DEST,
    );
    await card.getByText("Still need to: enter a passphrase (min 8 chars).").waitFor();

    await card.getByRole("button", { name: "Generate strong passphrase" }).click();
    const generated = await card.getByLabel("Backup passphrase (min 8 chars)").inputValue();
    expect(generated).toMatch(/^[A-Za-z0-9_-]{32}$/);
    expect(await card.getByLabel("Confirm passphrase").inputValue()).toBe(generated);
    await card.getByText("excellent").waitFor();
    await card.getByText("Save it:").waitFor();

    await card.getByRole("button", { name: "Copy" }).click();
    await page.waitForSelector("text=Copied");
    expect(await calls(page, "copy_sensitive_text")).toEqual([{ text: generated }]);

    await card.getByRole("button", { name: "Export backup" }).click();
    await card.getByText(`Backup written to ${DEFAULT_DEST}`).waitFor();
    expect(await card.getByLabel("Backup passphrase (min 8 chars)").inputValue()).toBe("");
    expect(await card.getByText("Save it:").count()).toBe(0);

    // The same default file again is refused rather than replaced.
    await card.getByLabel("Backup passphrase (min 8 chars)").fill("another passphrase");
    await card.getByLabel("Confirm passphrase").fill("another passphrase");
    await card.getByRole("button", { name: "Export backup" }).click();
    await card.getByText(`already_exists: ${DEFAULT_DEST} already exists`).waitFor();

    await card.getByRole("button", { name: "Choose…" }).click();
    await page.waitForFunction(
      (dest) => (document.querySelector("input[aria-label='Destination file']") as HTMLInputElement | null)?.value === dest,
      CHOSEN,
    );
    await card.getByRole("button", { name: "Export backup" }).click();
    await card.getByText(`Backup written to ${CHOSEN}`).waitFor();

    const exports = await calls(page, "backup_export");
    expect(exports.map((a) => [a.dest, a.force])).toEqual([
      [DEFAULT_DEST, false],
      [DEFAULT_DEST, false],
      [CHOSEN, true],
    ]);
    expect(exports[0]?.backupPassphrase).toBe(generated);

    // Copy clears the clipboard 20 s after it was made.
    expect(await calls(page, "clear_clipboard_if_ours")).toEqual([]);
    await page.clock.runFor(20_000);
    expect(await calls(page, "clear_clipboard_if_ours")).toEqual([{ expectedChangeCount: 1 }]);
  });

  it("restores a backup and reports it", async () => {
    const { page } = await open();
    const card = section(page, "Import from backup");
    await card.getByRole("button", { name: "Choose…" }).click();
    await page.waitForFunction(
      (src) => (document.querySelector("input[aria-label='Backup file']") as HTMLInputElement | null)?.value === src,
      RESTORE,
    );
    await card.getByLabel("Backup passphrase").fill("backup-fixture-passphrase");
    await card.getByRole("button", { name: "Overwrite" }).click();
    await card.getByText("Replace existing records with the backup versions.").waitFor();
    await card.getByRole("button", { name: "Import backup" }).click();
    await card.getByText("Added 1, overwritten 1, skipped 0.").waitFor();
    expect(await calls(page, "backup_import")).toEqual([
      { src: RESTORE, backupPassphrase: "backup-fixture-passphrase", onConflict: "overwrite", reason: "Import Wenvara backup" },
    ]);
  });

  it("rotates the passphrase and opens the unlock screen 1.2 s later", async () => {
    const { page } = await open();
    await page.clock.pauseAt(FIXTURE_NOW + 60_000);
    const card = section(page, "Rotate passphrase");
    await card.getByLabel("New passphrase (min 8 chars)").fill("a brand new passphrase");
    await card.getByLabel("Confirm new passphrase").fill("a brand new passphrase");
    await card.getByRole("button", { name: "Rotate passphrase" }).click();
    await card.getByText("Passphrase rotated. Vault locked — unlock with the new passphrase.").waitFor();
    expect(await calls(page, "rotate_passphrase")).toEqual([
      { newPassphrase: "a brand new passphrase", reason: "Rotate Wenvara vault passphrase" },
    ]);

    await page.clock.runFor(1_100);
    expect(await page.evaluate(() => window.location.hash)).toBe("#/settings#backup");
    await page.clock.runFor(100);
    await page.waitForFunction(() => window.location.hash === "#/");
  });
});
