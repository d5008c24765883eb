import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { journeyHarness } from "./harness";

// Every confirmation of the page answers its keys as a confirm dialog does, with the real keys in
// a real browser: Enter confirms once it may (one call), Escape cancels (no call), gives the focus
// back to the control that opened it, and is the confirmation's alone (the screen around it stays,
// no listener of the window hears it).

const journeys = journeyHarness();

const SECRET = "mail/password";
const pane = "[data-detail-pane]";

interface Confirmation {
  what: string;
  route: string;
  /** Brings the screen to where the confirmation's opener is. */
  before?: (page: Page) => Promise<void>;
  /** The control that opens the confirmation; the focus comes back to it on Escape. */
  opener: string;
  /** The keys that open it from its focused opener; Enter unless said. */
  open?: (page: Page) => Promise<void>;
  /** What stands while the confirmation is open. */
  shown: string;
  /** Its own button that answers no; a confirm dialog's Cancel unless said. */
  cancel?: string;
  /** Makes the confirmation ready to go ahead, from where its opening left the focus. */
  ready: (page: Page) => Promise<void>;
  /** The command it sends when confirmed. */
  command: string;
  /** What Escape keeps: an element still there after it. */
  kept?: string;
  /** Where Enter leaves the focus when it takes away what held the opener (a neighbouring row). */
  enterFocus?: string;
}

/** The focus starts on Cancel in a destructive confirm dialog: the confirm button is next. */
const toConfirmButton = (page: Page) => page.keyboard.press("Tab");

const openPane = async (page: Page) => {
  await page.locator(`[data-secret='${SECRET}'] .secret-row-open`).focus();
  await page.keyboard.press("Enter");
  await page.waitForSelector(`${pane}[data-detail-pane='${SECRET}']`);
};

const CONFIRMATIONS: Confirmation[] = [
  {
    what: "Trash's purge",
    route: "/settings#trash",
    before: async (page) => {
      await page.waitForSelector("[data-trash-row]");
    },
    opener: "[data-trash-row] [data-trash-action=purge]",
    shown: "[data-trash-row][data-open] input",
    cancel: "[data-trash-row][data-open] button:text-is('Cancel')",
    ready: async (page) => {
      const name = await page.locator("[data-trash-row][data-open]").getAttribute("data-trash-row");
      await page.keyboard.type(name ?? "");
    },
    command: "purge_secret",
  },
  {
    what: "the pane's Move to trash",
    route: "/secrets",
    before: openPane,
    opener: `${pane} button[aria-label='Move to trash']`,
    shown: "dialog[open]",
    ready: toConfirmButton,
    command: "soft_delete_secret",
    kept: `${pane}[data-detail-pane='${SECRET}']`,
    enterFocus: "[data-secret] .secret-row-open",
  },
  {
    what: "the secret page's Move to trash",
    route: `/secrets/${encodeURIComponent(SECRET)}`,
    opener: "[data-screen='SecretDetailPage'] button[aria-label='Move to trash']",
    shown: "dialog[open]",
    ready: toConfirmButton,
    command: "soft_delete_secret",
    kept: "[data-screen='SecretDetailPage']",
  },
  {
    what: "the bulk Move to trash",
    route: "/secrets",
    before: async (page) => {
      await page.locator("button:has-text('Select multiple')").click();
      await page.locator(`[data-secret='${SECRET}'] .secret-row-body`).click();
    },
    opener: "button.toolbar-button:has-text('Move to trash')",
    shown: "dialog[open]",
    ready: toConfirmButton,
    command: "soft_delete_secret",
    enterFocus: "[data-secret] .secret-row-open",
  },
  {
    what: "a space's delete, from its menu in the rail",
    route: "/secrets",
    opener: "[data-section=spaces] .rail-row[data-has-menu] .rail-row-more",
    open: async (page) => {
      await page.keyboard.press("Enter");
      await page.locator("role=menuitem[name='Delete Space']").focus();
      await page.keyboard.press("Enter");
    },
    shown: "dialog[open]",
    ready: toConfirmButton,
    command: "space_delete",
    enterFocus: "[data-section=spaces] .rail-row .rail-row-main",
  },
  {
    what: "a project's delete, from its menu in the rail",
    route: "/secrets",
    opener: "[data-section=projects] .rail-row[data-has-menu] .rail-row-more",
    open: async (page) => {
      await page.keyboard.press("Enter");
      await page.locator("role=menuitem[name='Delete']").focus();
      await page.keyboard.press("Enter");
    },
    shown: "dialog[open]",
    ready: toConfirmButton,
    command: "project_delete",
    // The only project shown: its section takes the focus.
    enterFocus: "[data-section=projects] .rail-section-toggle",
  },
  {
    what: "the daemon's restart",
    route: "/settings#security",
    opener: "button:has-text('Restart daemon now')",
    shown: "dialog[open]",
    ready: toConfirmButton,
    command: "restart_daemon",
    // Disabled while the restart runs, the button takes the focus back once it is done.
    enterFocus: "[aria-label='Restart daemon'] button.btn-secondary",
  },
  {
    what: "a protected secret's Allow viewing",
    route: "/settings#security",
    before: async (page) => {
      await page.locator("[aria-label='View-protected secrets'] button:text-is('Show list')").click();
    },
    opener: "button[aria-label^='Allow viewing']",
    shown: "dialog[open]",
    ready: toConfirmButton,
    command: "set_never_reveal",
  },
  {
    what: "the access card's Protect",
    route: `/secrets/${encodeURIComponent(SECRET)}`,
    opener: "[data-screen='SecretDetailPage'] button:has-text('Protect…')",
    shown: "dialog[open]",
    // Not destructive: it opens on its confirm button.
    ready: async () => undefined,
    command: "set_never_reveal",
    // Protect gives way to Allow viewing: the card keeps the focus.
    enterFocus: "section[aria-labelledby='access-card-title'] *",
  },
  {
    what: "a contact's delete",
    route: "/settings#contacts",
    opener: "button[aria-label^='Delete ']",
    shown: "dialog[open]",
    ready: toConfirmButton,
    command: "party_delete",
  },
  {
    what: "the fields' discard question",
    route: "/secrets",
    before: async (page) => {
      await openPane(page);
      await page.locator(`${pane} button[aria-label='Edit fields']`).click();
      await page.locator(`${pane} input[aria-label='Label']`).first().fill("changed");
    },
    opener: `${pane} .field-edit-banner-actions button:has-text('Cancel')`,
    shown: `${pane} .field-discard`,
    cancel: `${pane} .field-discard button:text-is('Keep editing')`,
    ready: async (page) => {
      await page.locator(`${pane} .field-discard button:has-text('Discard')`).focus();
    },
    // Discarding sends nothing: it leaves the edit.
    command: "",
    kept: `${pane} [data-mode=edit]`,
  },
];

async function open(route: string) {
  const win = await journeys.open(route, {
    fake: { locked: false, fixture: { approvals: [], revealRequests: [] } },
    beforeLoad: (page) => page.setViewportSize({ width: 1280, height: 860 }),
  });
  const { page } = win;
  await page.waitForSelector("[data-screen='MainLayout'] [data-screen]");
  // Every key the window hears, from here on.
  await page.evaluate(() => {
    const heard: string[] = [];
    Object.defineProperty(window, "__heardKeys", { value: heard });
    window.addEventListener("keydown", (event) => heard.push(event.key));
  });
  return win;
}

const heard = (page: Page) => page.evaluate(() => (window as unknown as { __heardKeys: string[] }).__heardKeys.slice());
const calls = (page: Page, command: string) =>
  command === "" ? Promise.resolve(0) : page.evaluate((cmd) => window.__WENVARA_FAKE__?.callsOf(cmd).length ?? 0, command);

async function openConfirmation(page: Page, { before, opener, open: openIt, shown }: Confirmation) {
  await before?.(page);
  const control = page.locator(opener).first();
  await control.focus();
  await (openIt ?? ((p: Page) => p.keyboard.press("Enter")))(page);
  await page.waitForSelector(shown);
  return control;
}

describe("every confirmation", () => {
  it.each(CONFIRMATIONS)("$what: Enter goes ahead once it may", async (confirmation) => {
    const { page } = await open(confirmation.route);
    await openConfirmation(page, confirmation);
    await confirmation.ready(page);
    await page.keyboard.press("Enter");
    await page.waitForSelector(confirmation.shown, { state: "detached" });
    if (confirmation.command !== "") await expect.poll(() => calls(page, confirmation.command)).toBe(1);
    else expect(await page.locator(`${pane} [data-mode=view]`).count()).toBe(1);
    if (confirmation.enterFocus !== undefined) await page.waitForFunction((css) => document.activeElement?.matches(css) ?? false, confirmation.enterFocus);
  });

  it.each(CONFIRMATIONS)("$what: Escape cancels, its opener gets the focus back, and nothing else hears it", async (confirmation) => {
    const { page } = await open(confirmation.route);
    const control = await openConfirmation(page, confirmation);
    const heardBefore = (await heard(page)).length;
    await page.keyboard.press("Escape");
    await page.waitForSelector(confirmation.shown, { state: "detached" });
    await expect.poll(() => control.evaluate((el) => el === document.activeElement)).toBe(true);
    expect(await calls(page, confirmation.command)).toBe(0);
    expect((await heard(page)).slice(heardBefore)).toEqual([]);
    if (confirmation.kept) expect(await page.locator(confirmation.kept).count()).toBe(1);
  });

  it.each(CONFIRMATIONS)("$what: Enter on its own button that answers no cancels it and gives the opener the focus back", async (confirmation) => {
    const { page } = await open(confirmation.route);
    const control = await openConfirmation(page, confirmation);
    await page.locator(confirmation.cancel ?? "dialog[open] button:text-is('Cancel')").focus();
    await page.keyboard.press("Enter");
    await page.waitForSelector(confirmation.shown, { state: "detached" });
    await expect.poll(() => control.evaluate((el) => el === document.activeElement)).toBe(true);
    expect(await calls(page, confirmation.command)).toBe(0);
    if (confirmation.kept) expect(await page.locator(confirmation.kept).count()).toBe(1);
  });

  it.each(CONFIRMATIONS.filter((c) => c.command !== ""))("$what: Enter twice while its answer is held sends one call", async (confirmation) => {
    const { page } = await open(confirmation.route);
    await openConfirmation(page, confirmation);
    await confirmation.ready(page);
    await page.evaluate((cmd) => {
      (window as unknown as { __held?: unknown }).__held = window.__WENVARA_FAKE__?.gate(cmd);
    }, confirmation.command);
    await page.keyboard.press("Enter");
    await page.keyboard.press("Enter");
    await page.evaluate(() => (window as unknown as { __held?: { close(): void } }).__held?.close());
    // The second Enter may land on the opener given the focus back and ask again: no call either.
    await expect.poll(() => calls(page, confirmation.command)).toBe(1);
    await page.waitForTimeout(300);
    expect(await calls(page, confirmation.command)).toBe(1);
  });
});

describe("Trash's purge before its name is typed", () => {
  it("Enter purges nothing and the confirmation stays", async () => {
    const { page } = await open("/settings#trash");
    const [purge] = CONFIRMATIONS;
    if (!purge) throw new Error("no purge confirmation");
    await openConfirmation(page, purge);
    await page.keyboard.type("not its name");
    await page.keyboard.press("Enter");
    await page.waitForTimeout(300);
    expect(await calls(page, "purge_secret")).toBe(0);
    expect(await page.locator(purge.shown).count()).toBe(1);
  });
});
