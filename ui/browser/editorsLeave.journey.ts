import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { journeyHarness } from "./harness";
import { inWindow, waitFor } from "./lockWays";

// The editors' question in a real browser, for what only real keys and presses do: Keep editing,
// by a click or by Enter, gives the focus back to the input typed in with its caret; Escape on the
// inventory sheet asks instead of closing it; Ctrl+N from the notes saves them before it goes.

const journeys = journeyHarness();

const SECRET = "stripe%2Flive-key";
const card = "[aria-label='Fields']";
const label = `${card} [data-draft='endpoint'] input[aria-label='Label']`;
const question = ".field-discard";
const keepEditing = `${question} button:first-of-type`;

async function open(route: string, width: number) {
  const win = await journeys.open(route, {
    fake: { locked: false, fixture: { approvals: [], revealRequests: [] } },
    beforeLoad: (page) => page.setViewportSize({ width, height: 800 }),
  });
  await win.page.waitForSelector("[data-screen='SecretDetailPage'] h2, [data-screen='SecretDetailPage'] h1");
  return win.page;
}

/** The focused element's selector match, value and selection. */
const focusedInput = (page: Page, css: string) =>
  page.evaluate((sel) => {
    const active = document.activeElement;
    if (!(active instanceof HTMLInputElement) || !active.matches(sel)) return null;
    return [active.value, active.selectionStart, active.selectionEnd];
  }, css);

async function typeWithCaret(page: Page, css: string, text: string) {
  await page.fill(css, text);
  await page.evaluate((sel) => (document.querySelector(sel) as HTMLInputElement).setSelectionRange(2, 4), css);
}

describe.each([1280, 767])("the editors' question at %i px", (width) => {
  it("Keep editing by a click and by Enter gives the focus back to the input typed in, caret as it was", { timeout: 120_000 }, async () => {
    const page = await open(`/secrets/${SECRET}`, width);
    await page.locator(`${card} button[aria-label='Edit fields']`).click();
    await typeWithCaret(page, label, "Changed");
    for (const answer of ["click", "Enter"]) {
      // Change value, pressed while typing, is a way out from inside the editor.
      await page.locator(`${card} .field-change-value`).click();
      await expect.poll(() => page.evaluate((sel) => document.activeElement?.matches(sel) ?? false, keepEditing)).toBe(true);
      if (answer === "click") await page.locator(keepEditing).click();
      else await page.keyboard.press("Enter");
      await page.waitForSelector(question, { state: "detached" });
      expect(await focusedInput(page, label), answer).toEqual(["Changed", 2, 4]);
    }
  });
});

// Duplicate opens the copy in the edits' place: it asks first, and Keep editing leaves no copy made.
describe.concurrent("Duplicate with unsaved field edits", () => {
  const PLACES: [number, string, string][] = [
    [1280, "the pane", `/secrets?sel=${SECRET}`],
    [1280, "the secret's page", `/secrets/${SECRET}`],
    [767, "the secret's page", `/secrets/${SECRET}`],
  ];
  it.each(PLACES)("at %i px in %s asks before it makes the copy", { timeout: 120_000 }, async (width, _, route) => {
    await inWindow(route, width, (page) => duplicateAsks(page), { harness: journeys.harness });
  });
});

async function duplicateAsks(page: Page) {
  const copies = () => page.evaluate(() => window.__WENVARA_FAKE__?.callsOf("duplicate_secret").length ?? 0);
  await page.locator(`${card} button[aria-label='Edit fields']`).click();
  await page.fill(label, "Changed");
  for (const answer of ["Keep editing", "Discard"]) {
    await page.locator("button[aria-label='Duplicate']").first().click();
    await page.waitForSelector(question);
    expect(await copies()).toBe(0);
    await page.locator(`${question} button:text-is('${answer}')`).click();
    await page.waitForSelector(question, { state: "detached" });
  }
  await waitFor(page, async () => (await copies()) === 1);
  expect(await copies()).toBe(1);
}

// The sheet and the notes are the same at both widths: the secret's own page.
describe("the detail page's editors", () => {
  const width = 1280;

  it("Escape on the inventory sheet with edits asks, and Enter keeps them with the focus where it was", { timeout: 120_000 }, async () => {
    const page = await open(`/secrets/${SECRET}`, width);
    await page.locator("[data-screen='SecretDetailPage'] button:text-is('Edit')").click();
    await page.locator("button[title='Edit inventory']").click();
    const client = "dialog[open] input[aria-label='Client']";
    await typeWithCaret(page, client, "Globex");
    await page.keyboard.press("Escape");
    await page.waitForSelector(`dialog[open] ${question}`);
    await page.keyboard.press("Enter");
    await page.waitForSelector(question, { state: "detached" });
    expect(await focusedInput(page, client)).toEqual(["Globex", 2, 4]);
    await page.keyboard.press("Escape");
    await page.locator(`${question} button:has-text('Discard')`).click();
    await page.waitForSelector("dialog[open]", { state: "detached" });
  });

  it("Ctrl+N from the notes saves them, as a click outside does, and goes", { timeout: 120_000 }, async () => {
    const page = await open(`/secrets/${SECRET}`, width);
    await page.locator("[data-screen='SecretDetailPage'] button:text-is('Edit')").click();
    await page.locator("[data-card=metadata] textarea").first().fill("rotate with billing");
    await page.keyboard.press("Control+n");
    await page.waitForSelector("[data-screen='SecretsPage']");
    expect(await page.locator(question).count()).toBe(0);
    const sent = await page.evaluate(() =>
      (window.__WENVARA_FAKE__?.callsOf("update_secret_metadata") ?? []).map((args) => (args as { notes?: unknown }).notes),
    );
    expect(sent).toContain("rotate with billing");
  });
});
