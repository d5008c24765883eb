import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { journeyHarness } from "./harness";

// The fields card's editor in a real browser, at the workspace's width (list and pane) and at
// 767 px (the secret's own page): typing after a grip moved by keys, and every way out of the
// editor — with changes each one waits on the discard question, without any it goes at once.

const journeys = journeyHarness();

const SECRET = "stripe/live-key";
const OTHER = "github/login";
const card = "[aria-label='Fields']";
const question = `${card} .field-discard`;
const label = (draft: string) => `${card} [data-draft='${draft}'] input[aria-label='Label']`;
// Keep editing is the question's first button.
const keepEditing = `${question} button:first-of-type`;
const grip = (draft: string) => `${card} [data-draft='${draft}'] .field-grip`;

async function open(width: number) {
  const win = await journeys.open("/secrets", {
    fake: { locked: false, fixture: { approvals: [], revealRequests: [] } },
    beforeLoad: (page) => page.setViewportSize({ width, height: 800 }),
  });
  return win.page;
}

const focusedOn = (page: Page, css: string) => page.evaluate((sel) => document.activeElement?.matches(sel) ?? false, css);
const hash = (page: Page) => page.evaluate(() => decodeURIComponent(window.location.hash));
const shownPane = (page: Page) =>
  page.evaluate(() => document.querySelector("[data-detail-pane]")?.getAttribute("data-detail-pane") ?? null);

/**
 * The secret shown (the pane at 1280 px; at 767 px its page, reached from its row, so Back steps
 * back in history) and its field editor open, from wherever the last way out led.
 */
async function startEditing(page: Page, width: number) {
  // The add sheet Ctrl+N opened is left by loading the list again: nothing else is open by then.
  if ((await page.locator("dialog[open]").count()) > 0) {
    await page.evaluate(() => window.history.replaceState(null, "", "#/secrets"));
    await page.reload();
  }
  if ((await page.locator("[data-screen='SecretsPage']").count()) === 0) {
    await page.locator("nav a[aria-label='Secrets']").click();
    await page.waitForSelector("[data-screen='SecretsPage'] [data-secret]");
  }
  const shown = width > 899 ? `[data-detail-pane='${SECRET}'] ${card}` : `[data-screen='SecretDetailPage'] ${card}`;
  if ((await page.locator(shown).count()) === 0) {
    await page.locator(`[data-secret='${SECRET}'] .secret-row-open`).focus();
    await page.keyboard.press("Enter");
    await page.waitForSelector(shown);
  }
  await page.locator(`${card} button[aria-label='Edit fields']`).click();
  await page.waitForSelector(`${card}[data-mode='edit']`);
}

describe.each([1280, 767])("the field editor at %i px", (width) => {
  it.each([
    ["answered at once", false],
    ["answered after a wait", true],
  ])("Save by keys, %s, leaves the focus in the card on the button that opened the editor", async (_, held) => {
    const page = await open(width);
    await startEditing(page, width);
    await page.fill(label("access_key_id"), "Key id");
    const save = page.locator(`${card} .field-edit-banner-actions .btn-primary`);
    await save.focus();
    if (held) await page.evaluate(() => ((window as unknown as { __gate?: unknown }).__gate = window.__WENVARA_FAKE__?.gate("edit_secret_field")));
    await page.keyboard.press("Enter");
    if (held) {
      await page.waitForSelector(`${card} .field-edit-banner-actions .btn-primary[aria-busy='true']`);
      expect(await focusedOn(page, `${card} .field-edit-banner-actions .btn-primary`)).toBe(true);
      await page.evaluate(() => (window as unknown as { __gate?: { close(): void } }).__gate?.close());
    }
    await page.waitForSelector(`${card}[data-mode='view']`);
    await expect.poll(() => focusedOn(page, `${card} button[aria-label='Edit fields']`)).toBe(true);
    // It stays there once the reload the save asked for is in.
    await page.waitForSelector(`${card} :text("Key id")`);
    expect(await focusedOn(page, `${card} button[aria-label='Edit fields']`)).toBe(true);
  });

  it("keeps the focus where the user types and removes after a grip moved by keys", async () => {
    const page = await open(width);
    await startEditing(page, width);
    await page.locator(grip("access_key_id")).focus();
    await page.keyboard.press("ArrowDown");
    // The moved grip takes the focus as it lands (second place now).
    await expect.poll(() => page.locator(`${card} [data-draft]`).evaluateAll((rows) => rows.map((r) => r.getAttribute("data-draft")))).toEqual([
      "endpoint",
      "access_key_id",
    ]);
    await expect.poll(() => focusedOn(page, grip("access_key_id"))).toBe(true);

    await page.locator(label("access_key_id")).focus();
    await page.keyboard.type("abc");
    expect(await page.inputValue(label("access_key_id"))).toBe("abc");
    expect(await focusedOn(page, label("access_key_id"))).toBe(true);

    const remove = `${card} [data-draft='endpoint'] button[aria-label='Remove field']`;
    await page.locator(remove).focus();
    await page.keyboard.press("Enter");
    await page.waitForSelector(`${card} [data-draft='endpoint'] button[aria-label='Keep this field']`);
    expect(await focusedOn(page, `${card} [data-draft='endpoint'] .field-edit-delete`)).toBe(true);
  });
});

interface WayOut {
  what: string;
  widths: readonly number[];
  /** Takes the way out, from the open editor. */
  go: (page: Page) => Promise<void>;
  /** Waits until the way out has gone where it leads. */
  arrived: (page: Page) => Promise<unknown>;
}

const toActivity = async (page: Page) => {
  await page.waitForFunction(() => window.location.hash === "#/activity");
};

const WAYS_OUT: WayOut[] = [
  {
    what: "Escape in a field",
    widths: [1280],
    go: async (page) => {
      await page.locator(label("endpoint")).focus();
      await page.keyboard.press("Escape");
    },
    arrived: (page) => expect.poll(() => shownPane(page)).toBeNull(),
  },
  {
    what: "Escape on Cancel",
    widths: [1280],
    go: async (page) => {
      await page.locator(`${card} button:has-text('Cancel')`).focus();
      await page.keyboard.press("Escape");
    },
    arrived: (page) => expect.poll(() => shownPane(page)).toBeNull(),
  },
  {
    what: "ArrowDown on Cancel",
    widths: [1280],
    go: async (page) => {
      await page.locator(`${card} button:has-text('Cancel')`).focus();
      await page.keyboard.press("ArrowDown");
    },
    arrived: (page) => expect.poll(() => shownPane(page)).not.toBe(SECRET),
  },
  {
    what: "a click on another row",
    widths: [1280],
    go: (page) => page.locator(`[data-secret='${OTHER}']`).click(),
    arrived: (page) => expect.poll(() => shownPane(page)).toBe(OTHER),
  },
  {
    what: "View full details",
    widths: [1280],
    go: (page) => page.locator("[data-detail-pane] a:has-text('View full details')").click(),
    arrived: async (page) => {
      await page.waitForSelector(`[data-screen='SecretDetailPage'] h1:has-text('${SECRET}')`);
    },
  },
  {
    what: "Back to Secrets",
    widths: [767],
    go: (page) => page.locator("button:has-text('Back to Secrets')").click(),
    arrived: async (page) => {
      await page.waitForSelector("[data-screen='SecretsPage']");
      expect(await hash(page)).toMatch(/^#\/secrets(\?|$)/);
    },
  },
  {
    what: "a sidebar link",
    widths: [1280, 767],
    go: (page) => page.locator("nav a[aria-label='Activity']").click(),
    arrived: toActivity,
  },
  {
    what: "the palette",
    widths: [1280, 767],
    go: async (page) => {
      await page.keyboard.press("Control+k");
      await page.waitForSelector("dialog[open] .palette");
      await page.keyboard.type("activity");
      await page.keyboard.press("Enter");
    },
    arrived: toActivity,
  },
  {
    what: "Ctrl+N",
    widths: [767],
    go: (page) => page.keyboard.press("Control+n"),
    arrived: async (page) => {
      await page.waitForSelector("[data-screen='SecretsPage'][data-add-open]");
    },
  },
];

// One window per width, every way out in it: each goes once without changes and once with.
describe.each([1280, 767])("leaving the field editor at %i px", (width) => {
  it("waits on the discard question with changes and goes at once without, for every way out", { timeout: 180_000 }, async () => {
    const page = await open(width);
    for (const way of WAYS_OUT.filter((w) => w.widths.includes(width))) {
      try {
        await leaveBothWays(page, width, way);
      } catch (error) {
        throw new Error(`${way.what}: ${String(error)}`, { cause: error });
      }
    }
  });
});

async function leaveBothWays(page: Page, width: number, way: WayOut) {
  // Without changes the way out goes at once.
  await startEditing(page, width);
  await way.go(page);
  await way.arrived(page);
  expect(await page.locator(question).count()).toBe(0);

  // With changes it waits on the question, which takes the focus; nothing has moved yet.
  await startEditing(page, width);
  await page.fill(label("endpoint"), "Changed");
  const before = await hash(page);
  await way.go(page);
  await page.waitForSelector(`${question}:has-text('Discard your changes to these fields?')`);
  await expect.poll(() => focusedOn(page, keepEditing)).toBe(true);
  expect(await hash(page)).toBe(before);
  expect(await page.locator("dialog[open]").count()).toBe(0);

  // Keep editing: back in the editor, the edit kept.
  await page.keyboard.press("Enter");
  await page.waitForSelector(question, { state: "detached" });
  expect(await page.inputValue(label("endpoint"))).toBe("Changed");
  expect(await focusedOn(page, `${card}[data-mode='edit'] *`)).toBe(true);
  expect(await hash(page)).toBe(before);

  // Asked again, Discard goes where the user asked.
  await way.go(page);
  await page.waitForSelector(question);
  await page.locator(`${question} button:has-text('Discard')`).click();
  await way.arrived(page);
}
