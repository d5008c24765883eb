import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { journeyHarness } from "./harness";

// Each key acts on its own layer, keyboard only, in a real browser: a layer that uses a key takes
// it, and the workspace around it does not act on it too. Escape closes the innermost layer only.

const journeys = journeyHarness();

const SECRET = "mail/password";
const line = "[data-field=''] button[aria-label='More actions']";

async function open(route: string, width: number) {
  return journeys.open(route, {
    fake: { locked: false, fixture: { approvals: [], revealRequests: [] } },
    beforeLoad: (page) => page.setViewportSize({ width, height: 800 }),
  });
}

/** What stands around the layers: the pane of the active secret (or the secret's page), and every open dialog. */
const around = (page: Page) =>
  page.evaluate(() => ({
    pane: document.querySelector("[data-detail-pane]")?.getAttribute("data-detail-pane") ?? null,
    page: document.querySelector("[data-screen=SecretDetailPage]") !== null,
    dialogs: document.querySelectorAll("dialog[open]").length,
  }));

const focusIn = (page: Page, selector: string) => page.evaluate((sel) => document.activeElement?.closest(sel) !== null && document.activeElement !== document.body, selector);

interface Layer {
  what: string;
  /** Opens the layer by keyboard from the secret's pane (or page). */
  open: (page: Page) => Promise<void>;
  /** Opens it by pointer, where a pointer opens it. */
  click?: (page: Page) => Promise<void>;
  layer: string;
  /** Whether the layer uses the arrows itself. */
  arrows: boolean;
  /** Whether the layer is a dialog of its own, which Escape closes. */
  dialog?: true;
}

const addDialogPicker = async (page: Page, how: "keys" | "click") => {
  const add = page.locator("[data-screen=SecretsPage] button:has-text('Add secret')");
  const card = page.locator("dialog[open] button:has-text('API key')");
  const picker = page.locator("dialog[open] [role=combobox]");
  if (how === "click") {
    await add.click();
    await card.click();
    await picker.click();
    return;
  }
  await add.focus();
  await page.keyboard.press("Enter");
  await card.focus();
  await page.keyboard.press("Enter");
  await picker.focus();
  await page.keyboard.press("ArrowDown");
};

const LAYERS: Layer[] = [
  {
    what: "a field line's menu",
    open: async (page) => {
      await page.locator(line).focus();
      await page.keyboard.press("Enter");
    },
    click: (page) => page.locator(line).click(),
    layer: "[data-field=''] [role=menu]",
    arrows: true,
  },
  {
    what: "the filter popover",
    open: async (page) => {
      await page.locator(".secrets-filter > button").focus();
      await page.keyboard.press("Enter");
    },
    click: (page) => page.locator(".secrets-filter > button").click(),
    layer: ".secrets-filter-pop",
    arrows: true,
  },
  {
    what: "a space's menu in the rail",
    open: async (page) => {
      // The row's menu button shows once its row has the focus.
      await page.locator(".rail-row[data-has-menu] button").first().focus();
      await page.keyboard.press("Tab");
      expect(await focusIn(page, ".rail-row-more")).toBe(true);
      await page.keyboard.press("Enter");
    },
    click: async (page) => {
      await page.locator(".rail-row[data-has-menu]").first().hover();
      await page.locator(".rail-row[data-has-menu] .rail-row-more").first().click();
    },
    layer: ".rail-menu",
    arrows: true,
  },
  {
    what: "the provider picker in the add dialog",
    open: (page) => addDialogPicker(page, "keys"),
    click: (page) => addDialogPicker(page, "click"),
    layer: "dialog[open] [role=listbox]",
    arrows: true,
  },
  {
    what: "the large type dialog",
    open: async (page) => {
      await page.locator(line).focus();
      await page.keyboard.press("Enter");
      await page.keyboard.press("ArrowDown");
      await page.keyboard.press("ArrowDown");
      await page.keyboard.press("Enter");
    },
    click: async (page) => {
      await page.locator(line).click();
      await page.locator("[data-field=''] [role=menuitem]:has-text('Large type')").click();
    },
    layer: "dialog[open]:has([data-large-type])",
    arrows: true,
    dialog: true,
  },
  {
    what: "the command palette",
    open: async (page) => {
      await page.locator(line).focus();
      await page.keyboard.press("Control+k");
      await page.waitForSelector("dialog[open] .palette");
      await expect.poll(() => focusIn(page, ".palette")).toBe(true);
    },
    layer: "dialog[open]:has(.palette)",
    arrows: true,
    dialog: true,
  },
];

/** Notes, in the page, every key a listener of the window hears from here on. */
const spyOnWindow = (page: Page) =>
  page.evaluate(() => {
    const w = window as unknown as { __windowHeard?: string[] };
    const heard: string[] = [];
    w.__windowHeard = heard;
    window.addEventListener("keydown", (event) => heard.push(event.key));
  });
const windowHeard = (page: Page) => page.evaluate(() => (window as unknown as { __windowHeard?: string[] }).__windowHeard ?? []);

describe.each([1280, 767])("at %i px", (width) => {
  const wide = width === 1280;
  // The rail's menu and the add dialog belong to the workspace: at 767 px the secret has a page of its own.
  const layers = wide ? LAYERS : LAYERS.filter((layer) => !/rail|add dialog|filter/.test(layer.what));

  const cases = layers.flatMap((layer) =>
    (["Enter", "a click"] as const)
      .filter((via) => via === "Enter" || layer.click !== undefined)
      .flatMap((via) => [
        { ...layer, via, keys: ["Escape"] },
        ...(layer.arrows ? [{ ...layer, via, keys: ["ArrowDown", "ArrowDown", "ArrowUp", "Escape"] }] : []),
      ]),
  );

  it.each(cases)("$what opened by $via: $keys straight away act on it alone, and no window listener hears them", async (layerCase) => {
    const { layer, dialog, via, keys } = layerCase;
    const { page } = await open(wide ? "/secrets" : `/secrets/${encodeURIComponent(SECRET)}`, width);
    if (wide) {
      await page.locator(`[data-secret='${SECRET}'] .secret-row-open`).focus();
      await page.keyboard.press("Enter");
    }
    await page.waitForSelector(line);
    await spyOnWindow(page);
    await (via === "Enter" ? layerCase.open : (layerCase.click ?? layerCase.open))(page);
    await page.waitForSelector(layer);
    const before = await around(page);
    const heardBefore = (await windowHeard(page)).length;

    for (const key of keys) {
      await page.keyboard.press(key);
      if (key === "Escape") break;
      expect(await around(page)).toEqual(before);
      expect(await page.locator(layer).count()).toBe(1);
    }
    await page.waitForSelector(layer, { state: "detached" });
    // The layer around it stays: the pane or page, and the dialog a picker was in.
    const after = await around(page);
    expect(after.pane).toBe(before.pane);
    expect(after.page).toBe(before.page);
    expect(after.dialogs).toBe(before.dialogs - (dialog ? 1 : 0));
    expect((await windowHeard(page)).slice(heardBefore)).toEqual([]);
  });

  it.runIf(wide)("the list's arrows start from the right end with nothing selected, and Escape then clears the selection", async () => {
    const { page } = await open("/secrets", width);
    await page.waitForSelector("[data-secret]");
    const names = await page.evaluate(() => [...document.querySelectorAll<HTMLElement>("[data-secret]")].map((row) => row.dataset.secret));
    await page.locator(".secrets-filter > button").focus();
    await page.keyboard.press("ArrowDown");
    await expect.poll(async () => (await around(page)).pane).toBe(names[0]);
    await page.keyboard.press("ArrowDown");
    await expect.poll(async () => (await around(page)).pane).toBe(names[1]);
    await page.keyboard.press("Escape");
    await expect.poll(async () => (await around(page)).pane).toBe(null);
    await page.keyboard.press("ArrowUp");
    await expect.poll(async () => (await around(page)).pane).toBe(names.at(-1));
  });
});
