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

/** Resolves with the window of a journey that ends while another still has its own open. */
let endingOpened!: (page: Page) => void;
const endingWindow = new Promise<Page>((resolve) => {
  endingOpened = resolve;
});

describe.concurrent("a journey ending beside another", () => {
  it("opens a window and ends", async () => {
    const { page } = await journeys.open("/settings#about", { fake: unlocked });
    await readsEnglish(page);
    endingOpened(page);
  });

  it("keeps its own window open and in use after the other has ended", async () => {
    const { page } = await journeys.open("/settings#about", { fake: unlocked });
    const ending = await endingWindow;
    // The other journey's windows are closed as it ends; this one's are not, then or a moment later.
    if (!ending.isClosed()) await ending.waitForEvent("close");
    await new Promise((resolve) => setTimeout(resolve, 1_000));
    expect(page.isClosed()).toBe(false);
    await readsEnglish(page);
  });
});
