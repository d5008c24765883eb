import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { FIXTURE_PASSPHRASE } from "../src/test/fixture";
import { journeyHarness } from "./harness";
import { enterOn, focusNow, inWindow, MARK, onPassphrase, TYPED, unlockByKeys, waitFor } from "./lockWays";

// Keys pressed on the lock cover are the cover's alone: no listener of the page behind it hears
// one, a menu open at the lock is closed with its focus back on its button, and a passphrase half
// typed when the vault is unlocked elsewhere never reaches what the cover gives back.

const journeys = journeyHarness();

const fieldLabel = "[aria-label='Fields'] [data-draft='endpoint'] input[aria-label='Label']";
const editFields = async (page: Page) => {
  await page.locator("[aria-label='Fields'] button[aria-label='Edit fields']").click();
  await page.locator(fieldLabel).focus();
};
const addSheet = async (page: Page) => {
  await page.keyboard.press("Control+n");
  await page.click("dialog[open] .add-secret-shell [data-kind='database']");
  await page.waitForSelector("dialog[open] .add-secret-shell input[placeholder='GITHUB_TOKEN']:focus");
};

const COVER_FORM = ".lock-overlay:not(.is-leaving) input[type='password']";
/** The passphrase cut where the vault is unlocked elsewhere, and what the user goes on typing. */
const CUT = 11;
const TYPED_BEFORE = FIXTURE_PASSPHRASE.slice(0, CUT);
const TYPED_AFTER = FIXTURE_PASSPHRASE.slice(CUT);

/** The values of every text box on the page, in order. */
const values = (page: Page) => page.evaluate(() => [...document.querySelectorAll("input, textarea")].map((el) => (el as HTMLInputElement).value));

/** Marks the element with the focus and gives its value. */
const markFocus = (page: Page) =>
  page.evaluate((mark) => {
    document.activeElement?.setAttribute(mark, "");
    return (document.activeElement as HTMLInputElement).value;
  }, MARK);

const EDITORS: { name: string; width: number; route: string; open: (page: Page) => Promise<void> }[] = [
  { name: "the add sheet", width: 1280, route: "/secrets", open: addSheet },
  { name: "the add sheet", width: 767, route: "/secrets", open: addSheet },
  { name: "the fields editor in the pane", width: 1280, route: "/secrets?sel=stripe%2Flive-key", open: editFields },
  { name: "the fields editor on the secret's page", width: 767, route: "/secrets/stripe%2Flive-key", open: editFields },
  {
    name: "the rail's New project dialog",
    width: 1280,
    route: "/secrets",
    open: async (page) => {
      await enterOn("button[aria-label='New project']")(page);
      await page.waitForSelector("dialog[open] input:focus");
    },
  },
];

describe.concurrent("an unlock made elsewhere while the passphrase is typed", () => {
  it.each(EDITORS)("$name at $width px gets none of the typing, then its focus back", async ({ route, width, open }) => {
    await inWindow(route, width, async (page) => {
      await open(page);
      await page.keyboard.type(TYPED);
      const typed = await markFocus(page);
      const before = await values(page);
      await page.keyboard.press("Control+l");
      await page.waitForSelector(COVER_FORM);
      await waitFor(page, onPassphrase);
      const covered = await page.evaluate(() => window.__WENVARA_FAKE__?.calls.length ?? 0);
      await page.keyboard.type(TYPED_BEFORE, { delay: 30 });

      // The tray unlocks the vault; the user types on until the page hears of it, then the rest
      // of the passphrase and Enter.
      await page.evaluate(() => window.__WENVARA_FAKE__?.setLocked(false));
      for (let i = 0; i < 60 && (await page.locator(COVER_FORM).count()) > 0; i += 1) await page.keyboard.type(TYPED_AFTER[i % TYPED_AFTER.length] ?? "x", { delay: 80 });
      expect(await page.locator(COVER_FORM).count()).toBe(0);
      await page.keyboard.type(TYPED_AFTER, { delay: 60 });
      await page.keyboard.press("Enter");

      await waitFor(page, async (p) => (await focusNow(p)) === "marked");
      expect(await focusNow(page)).toBe("marked");
      expect(await page.evaluate((mark) => (document.querySelector(`[${mark}]`) as HTMLInputElement).value, MARK)).toBe(typed);
      expect(await values(page)).toEqual(before);
      // Nothing the typing could have sent: no second unlock, no save, nothing made.
      const sent = await page.evaluate((from) => window.__WENVARA_FAKE__?.calls.slice(from).map((call) => call.cmd) ?? [], covered);
      expect(sent.filter((cmd) => /unlock|^add|create|update|save|^set_|delete|duplicate/.test(cmd))).toEqual([]);
    }, { harness: journeys.harness });
  });
});

/** What the page's own listeners behind the cover hear, from the moment the cover is up. */
const listenBehind = (page: Page) =>
  page.evaluate(() => {
    const heard: string[] = [];
    (window as unknown as { heardBehind: string[] }).heardBehind = heard;
    const note = (where: string) => (event: KeyboardEvent) => heard.push(`${where} ${event.type} ${event.key}`);
    window.addEventListener("keydown", note("window capture"), true);
    window.addEventListener("keydown", note("window"));
    document.addEventListener("keydown", note("document capture"), true);
    document.addEventListener("keyup", note("document"));
  });
const heardBehind = (page: Page) => page.evaluate(() => (window as unknown as { heardBehind: string[] }).heardBehind);

const fieldMenuButton = "[aria-label='Fields'] [data-field] button[aria-label='More actions']";
const openFieldMenu = async (page: Page) => {
  await page.locator(fieldMenuButton).first().focus();
  await page.keyboard.press("Enter");
  await page.locator("[data-field] [role=menu] [role=menuitem]").first().focus();
};
const MENUS: { what: string; widths: number[]; route: string; open: (page: Page) => Promise<void>; button: string; menu: string }[] = [
  {
    what: "a field's More actions",
    widths: [1280],
    route: "/secrets?sel=stripe%2Flive-key",
    open: openFieldMenu,
    button: fieldMenuButton,
    menu: "[data-field] [role=menu]",
  },
  {
    what: "a field's More actions",
    widths: [767],
    route: "/secrets/stripe%2Flive-key",
    open: openFieldMenu,
    button: fieldMenuButton,
    menu: "[data-field] [role=menu]",
  },
  {
    what: "a space's menu in the rail",
    widths: [1280],
    route: "/secrets",
    open: async (page) => {
      await page.locator(".rail-row[data-has-menu]").first().hover();
      await page.locator(".rail-row[data-has-menu] .rail-row-more").first().click();
      await page.waitForSelector(".rail-menu [role=menuitem]:focus");
    },
    button: ".rail-row[data-has-menu] .rail-row-more[aria-expanded]",
    menu: ".rail-menu",
  },
  {
    what: "the filter popover",
    widths: [1280, 767],
    route: "/secrets",
    open: async (page) => {
      await page.locator(".secrets-filter > button").focus();
      await page.keyboard.press("Enter");
      await page.locator(".secrets-filter-pop button").first().focus();
    },
    button: ".secrets-filter > button",
    menu: ".secrets-filter-pop",
  },
];

describe.concurrent("keys on the cover", () => {
  const cases = MENUS.flatMap((menu) => menu.widths.map((width) => ({ ...menu, width })));
  it.each(cases)("reach nothing behind it at $width px, and $what open at the lock is closed, its button focused after", async ({ route, width, open, button, menu }) => {
    await inWindow(route, width, async (page) => {
      await open(page);
      await page.waitForSelector(menu);
      await page.evaluate(() => window.__WENVARA_FAKE__?.setLocked(true));
      await page.waitForSelector(COVER_FORM);
      await waitFor(page, onPassphrase);
      await listenBehind(page);
      for (const key of ["Escape", "ArrowDown", "Enter", "Control+k", "Control+n", "a"]) await page.keyboard.press(key);
      expect(await heardBehind(page)).toEqual([]);
      await page.locator(".lock-overlay input[type='password']").fill("");

      await unlockByKeys(page);
      // The listeners added on the cover hear the page's keys again.
      await page.evaluate(() => (window as unknown as { heardBehind: string[] }).heardBehind.splice(0));
      await waitFor(page, (p) => p.evaluate((css) => document.activeElement?.matches(css) ?? false, button));
      expect(await page.evaluate((css) => document.activeElement?.matches(css) ?? false, button), await focusNow(page)).toBe(true);
      expect(await page.locator(menu).count()).toBe(0);
      expect(await page.locator(button).first().getAttribute("aria-expanded")).toBe("false");
      await page.keyboard.press("Shift");
      expect((await heardBehind(page)).length).toBeGreaterThan(0);
    }, { harness: journeys.harness });
  });
});
