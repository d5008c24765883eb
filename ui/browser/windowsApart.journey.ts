import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { journeyHarness } from "./harness";

// Journeys running side by side each have windows of their own: a language one journey chooses
// (kept in the window's storage) never reaches a window of another, open beside it or opened after.

const journeys = journeyHarness();

/** Resolves once the Spanish journey has stored its choice. */
let chosen!: () => void;
const spanishChosen = new Promise<void>((resolve) => {
  chosen = resolve;
});

const unlocked = { locked: false, fixture: { revealRequests: [] } };

async function readsEnglish(page: Page) {
  await page.getByRole("button", { name: "Check for updates" }).waitFor();
  expect(await page.getByRole("button", { name: "Buscar actualizaciones" }).count()).toBe(0);
}

describe.concurrent("windows of journeys side by side", () => {
  it("one chooses Spanish on its Appearance tab", async () => {
    const { page } = await journeys.open("/settings#appearance", { fake: unlocked });
    const choice = page.getByRole("button", { name: "Español" });
    await choice.focus();
    await page.keyboard.press("Enter");
    await page.getByRole("heading", { name: "Idioma" }).waitFor();
    expect(await page.evaluate(() => localStorage.getItem("wenvara.language"))).not.toBeNull();
    chosen();
  });

  it("another, open before the choice and after it, reads its screen in English", async () => {
    const before = await journeys.open("/settings#about", { fake: unlocked });
    await readsEnglish(before.page);
    await spanishChosen;
    const after = await journeys.open("/settings#about", { fake: unlocked });
    await readsEnglish(after.page);
    // A storage event from the other journey's window would have reached this one while that one loaded.
    await readsEnglish(before.page);
  });
});
