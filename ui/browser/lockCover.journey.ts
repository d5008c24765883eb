import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { FIXTURE_PASSPHRASE } from "../src/test/fixture";
import { journeyHarness } from "./harness";
import { enterOn, focusNow, inWindow, LOCKS, MARK, sentUnderCover, TYPED, UNDER_COVER, unlockByKeys, waitFor } from "./lockWays";

// Nothing behind the lock cover takes the focus: Tab and Shift+Tab go round the cover's own
// controls however often they are pressed, from every kind of screen and at both widths.

const journeys = journeyHarness();

/** Enough presses to go round the cover's few controls several times. */
const PRESSES = 8;

/** Where the focus is when it is not inside the cover: the element's tag and name; null inside it. */
const outsideCover = (page: Page) =>
  page.evaluate(() => {
    const active = document.activeElement;
    if (active !== null && active.closest(".lock-overlay") !== null) return null;
    if (active === null || active === document.body) return "the page body";
    return `${active.tagName.toLowerCase()} "${active.getAttribute("aria-label") ?? active.textContent?.trim().slice(0, 40) ?? ""}"`;
  });

/** Every place a run of Tab (or Shift+Tab) presses took the focus to outside the cover. */
async function escapes(page: Page, key: "Tab" | "Shift+Tab"): Promise<string[]> {
  const found: string[] = [];
  for (let i = 0; i < PRESSES; i += 1) {
    await page.keyboard.press(key);
    const outside = await outsideCover(page);
    if (outside !== null) found.push(`${key} #${i + 1}: ${outside}`);
  }
  return found;
}

/** Goes round the cover both ways with the field empty, then with a letter typed (Unlock enabled). */
async function roundTheCover(page: Page): Promise<string[]> {
  await expect.poll(() => outsideCover(page)).toBeNull();
  const found = [...(await escapes(page, "Tab")), ...(await escapes(page, "Shift+Tab"))];
  await page.locator(".lock-overlay input[type='password']").focus();
  await page.keyboard.type("x");
  return [...found, ...(await escapes(page, "Tab")), ...(await escapes(page, "Shift+Tab"))];
}

// Screens of each kind: a list with a pane, a page of tabs, a filtered log.
const SCREENS: [number, string][] = [
  [1280, "/secrets"],
  [1280, "/settings#security"],
  [767, "/secrets"],
  [767, "/activity"],
];

describe("the lock cover", () => {
  it.each(SCREENS)("at %d px keeps Tab and Shift+Tab inside it when locked on %s", async (width, route) => {
    const { page } = await journeys.open(route, {
      fake: { locked: false, fixture: { approvals: [], revealRequests: [] } },
      beforeLoad: (p) => p.setViewportSize({ width, height: 800 }),
    });
    await page.waitForSelector("[data-screen='MainLayout'] [data-screen]");
    // The focus on a control of the screen when the cover comes.
    await page.keyboard.press("Tab");
    await page.keyboard.press("Tab");
    await page.keyboard.press("Control+l");
    await page.waitForSelector(".lock-overlay:not(.is-leaving) input[type='password']");
    expect(await roundTheCover(page)).toEqual([]);
  });

  // A control of each region of the window holds the focus when Ctrl+L locks: none may keep it
  // behind the cover, where keys would still reach it.
  const REGIONS: [string, string][] = [
    ["the header", ".app-header button[aria-label='Toggle sidebar']"],
    ["the sidebar", ".app-sidebar a[href='#/activity']"],
    ["the screen", "[data-screen-region] .secret-row-open"],
    ["the pane", "[data-detail-pane] button"],
  ];
  // Below 900 px the pane gives way to the secret's own page, a screen of its own.
  const STARTS = [...REGIONS.map(([region, css]) => [1280, region, css] as const), ...REGIONS.slice(0, 3).map(([region, css]) => [767, region, css] as const)];
  it.each(STARTS)(
    "at %d px takes the focus from %s into the cover on Ctrl+L",
    async (width, region, css) => {
      const { page } = await journeys.open("/secrets", {
        fake: { locked: false, fixture: { approvals: [], revealRequests: [] } },
        beforeLoad: (p) => p.setViewportSize({ width, height: 800 }),
      });
      await page.waitForSelector(".secret-row-open");
      if (region === "the pane") {
        // A secret open beside the list, so the pane has controls too.
        await page.locator(".secret-row-open").first().press("Enter");
        await page.waitForSelector("[data-detail-pane] button");
      }
      await page.locator(css).first().focus();
      await page.keyboard.press("Control+l");
      await page.waitForSelector(".lock-overlay:not(.is-leaving) input[type='password']");
      await expect.poll(() => outsideCover(page)).toBeNull();
      expect(await roundTheCover(page)).toEqual([]);
    },
  );

  // A menu or a pop-up drawn in a layer of its own (the rail's row menu, above the page) must not
  // stay above the cover, where a press would still act while the vault is locked.
  it("is drawn above a menu left open when the vault locks", async () => {
    const { page } = await journeys.open("/secrets", {
      fake: { locked: false, fixture: { approvals: [], revealRequests: [] } },
      beforeLoad: (p) => p.setViewportSize({ width: 1280, height: 800 }),
    });
    await page.locator(".rail-row[data-has-menu]").first().hover();
    await page.locator(".rail-row-more").first().click();
    const menu = await page.locator(".rail-menu").boundingBox();
    expect(menu).not.toBeNull();
    await page.keyboard.press("Control+l");
    await page.waitForSelector(".lock-overlay:not(.is-leaving) input[type='password']");
    const onTop = await page.evaluate(
      ({ x, y }) => document.elementFromPoint(x, y)?.closest(".lock-overlay") !== null,
      { x: (menu?.x ?? 0) + (menu?.width ?? 0) / 2, y: (menu?.y ?? 0) + (menu?.height ?? 0) / 2 },
    );
    expect(onTop).toBe(true);
  });

  it("keeps the focus inside it when the window opens locked", async () => {
    const { page } = await journeys.open("/", {
      fake: { locked: true, fixture: { approvals: [], revealRequests: [] } },
      beforeLoad: (p) => p.setViewportSize({ width: 767, height: 800 }),
    });
    await page.waitForSelector(".lock-overlay:not(.is-leaving) input[type='password']");
    expect(await roundTheCover(page)).toEqual([]);
  });
});

// Every dialog and sheet goes under the cover when the vault locks, whatever way it locks: the
// passphrase typed there reaches the unlock form alone, nothing but the unlock is sent meanwhile,
// and the dialog comes back as it was, with the focus where it was.

interface DialogCase {
  name: string;
  route: string;
  /** Opens the dialog from the screen. */
  open: (page: Page) => Promise<void>;
  /** Types into the dialog's first text field before the lock (a confirmation has none). */
  field: boolean;
}

const DIALOGS: DialogCase[] = [
  // Its first step is the choice of a kind: no field yet.
  { name: "the add sheet", route: "/secrets", open: (page) => page.keyboard.press("Control+n"), field: false },
  { name: "a new Space", route: "/secrets", open: enterOn("button[aria-label='New Space']"), field: true },
  { name: "editing a Space", route: "/secrets", open: enterOn("button[aria-label='Space actions']", "Edit Space"), field: true },
  { name: "a new project", route: "/secrets", open: enterOn("button[aria-label='New project']"), field: true },
  {
    name: "the bulk edit sheet",
    route: "/secrets",
    open: async (page) => {
      await page.click("button:has-text('Select multiple')");
      await page.locator(".secret-row-body").first().click();
      await enterOn("button:has-text('Edit…')")(page);
    },
    field: true,
  },
  { name: "moving a secret to the trash", route: "/secrets/mail%2Fpassword", open: enterOn("button[aria-label='Move to trash']"), field: false },
  { name: "restarting the daemon", route: "/settings#security", open: enterOn("button:has-text('Restart daemon now')"), field: false },
];

/** The commands the window may send from a lock to its unlock: before the cover comes, reads the vault refuses too. */
const WHILE_LOCKED = new Set([
  "vault_lock",
  "vault_status",
  "vault_unlock",
  "biometrics_capability",
  "list_secrets",
  "space_list",
  "project_list",
  "party_list",
  "pending_approvals",
  "pending_reveal_requests",
  "plugin:event|listen",
  "plugin:event|unlisten",
]);

describe.concurrent("a dialog open when the vault locks", () => {
  const cases = DIALOGS.flatMap((dialog) => Object.entries(LOCKS).map(([way, lock]) => ({ ...dialog, way, lock })));
  it.each(cases)("$name, locked by $way, goes under the cover and comes back as it was", async ({ route, open, field, lock }) => {
    await inWindow(route, 1280, async (page) => {
      await open(page);
      await page.waitForSelector("dialog[open]");
      if (field) {
        const text = "dialog[open] :is(input:not([type=checkbox], [type=radio], [type=hidden]), textarea)";
        // The field the dialog gave the focus to, else its first.
        if (!(await page.evaluate((css) => document.activeElement?.matches(css) ?? false, text))) await page.locator(`${text} >> visible=true`).first().focus();
        await page.keyboard.type(TYPED);
      }
      const typed = await page.evaluate((mark) => {
        document.activeElement?.setAttribute(mark, "");
        return (document.activeElement as HTMLInputElement).value;
      }, MARK);
      const start = await page.evaluate(() => window.__WENVARA_FAKE__?.calls.length ?? 0);

      await lock(page);
      await page.waitForSelector(".lock-overlay:not(.is-leaving) input[type='password']");
      const covered = await page.evaluate(() => window.__WENVARA_FAKE__?.calls.length ?? 0);
      expect(await page.locator("dialog[open]").count()).toBe(0);
      await unlockByKeys(page);
      expect((await sentUnderCover(page, covered)).filter((cmd) => !UNDER_COVER.has(cmd))).toEqual([]);

      // Sent from the lock to the unlock: nothing a dialog would send, and the passphrase only in the unlock.
      const sent = await page.evaluate((from) => window.__WENVARA_FAKE__?.calls.slice(from) ?? [], start);
      const untilUnlock = sent.slice(0, sent.findIndex((call) => call.cmd === "vault_unlock") + 1);
      expect(untilUnlock.map((call) => call.cmd).filter((cmd) => !WHILE_LOCKED.has(cmd))).toEqual([]);
      expect(sent.filter((call) => call.cmd !== "vault_unlock" && JSON.stringify(call.args).includes(FIXTURE_PASSPHRASE))).toEqual([]);

      await page.waitForSelector("dialog[open]");
      await waitFor(page, async (p) => (await focusNow(p)) === "marked");
      expect(await focusNow(page)).toBe("marked");
      const values = await page.evaluate(() => [...document.querySelectorAll("input, textarea")].map((el) => (el as HTMLInputElement).value));
      expect(values.filter((value) => value.includes(FIXTURE_PASSPHRASE))).toEqual([]);
      expect(await page.evaluate((mark) => (document.querySelector(`[${mark}]`) as HTMLInputElement).value, MARK)).toBe(typed);
    }, { harness: journeys.harness });
  });
});

// Unlocking gives the place back, whatever way locked: to the control that had the focus, else
// (the header's Lock button pressed, gone while locked) to the Lock button; never the body.
describe.concurrent("the focus after unlocking", () => {
  const lockButton = ".app-header button[aria-label='Lock']";
  const WAYS: Record<string, { lock: (page: Page) => Promise<void>; back: "marked" | "the Lock button" }> = {
    ...Object.fromEntries(Object.entries(LOCKS).map(([way, lock]) => [way, { lock, back: "marked" as const }])),
    "the header's Lock button by Enter": {
      lock: async (page) => {
        await page.locator(lockButton).focus();
        await page.keyboard.press("Enter");
      },
      back: "the Lock button",
    },
    "the header's Lock button by a click": { lock: (page) => page.click(lockButton), back: "the Lock button" },
  };
  const SCREENS_BACK: [number, string][] = [
    [1280, "/secrets"],
    [1280, "/activity"],
    [1280, "/settings#about"],
    [767, "/secrets"],
  ];
  const cases = SCREENS_BACK.flatMap(([width, route]) => Object.entries(WAYS).map(([way, { lock, back }]) => ({ width, route, way, lock, back })));
  it.each(cases)("at $width px on $route, locked by $way, goes to $back", async ({ width, route, lock, back }) => {
    await inWindow(route, width, async (page) => {
      // The focus on the screen's first control when the lock comes.
      await page.evaluate((mark) => {
        const screen = document.querySelector("[data-screen-region] [data-screen]");
        const control = screen?.querySelector<HTMLElement>("button:not(:disabled), a[href], input, [tabindex='0']");
        control?.focus();
        control?.setAttribute(mark, "");
      }, MARK);
      await lock(page);
      await page.waitForSelector(".lock-overlay:not(.is-leaving) input[type='password']");
      await unlockByKeys(page);
      const expected = back === "marked" ? "marked" : 'button "Lock"';
      await waitFor(page, async (p) => (await focusNow(p)) === expected);
      expect(await focusNow(page)).toBe(expected);
    }, { harness: journeys.harness });
  });
});

// What was typed outlives a lock however long it lasts: under the cover no poll reads the vault
// (a read it refused took the secret away, and the editor with it, or the rail's section with its
// dialog), and after unlocking the text is where it was.
