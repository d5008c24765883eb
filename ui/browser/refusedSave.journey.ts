import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { journeyHarness } from "./harness";
import { enterOn, inWindow, unlockByKeys, waitFor } from "./lockWays";

// A Save the vault refused because it had just locked (the tray or the idle timeout, before the
// page heard of it): after the unlock the save is made with what the editor holds, and no stale
// "vault is locked" is left on screen.

const journeys = journeyHarness();

const SECRET = "stripe/live-key";
const card = "[aria-label='Fields']";

interface EditorCase {
  name: string;
  /** The route at each width the editor is reached from; a width left out has no such case. */
  routes: Partial<Record<1280 | 767, string>>;
  /** Opens the editor and types into it, up to its Save. */
  fill: (page: Page) => Promise<void>;
  /** The editor's Save. */
  save: string;
  command: string;
  /** What the save sends, in part. */
  sends: Record<string, unknown>;
}

const onPane = { 1280: `/secrets?sel=${encodeURIComponent(SECRET)}`, 767: `/secrets/${encodeURIComponent(SECRET)}` };
const onPage = { 1280: `/secrets/${encodeURIComponent(SECRET)}`, 767: `/secrets/${encodeURIComponent(SECRET)}` };
// Pressed by keys: the cases run side by side, in windows that are not in front, where a click
// waits on frames a window behind does not draw.
const press = (css: string) => enterOn(css);
const detailEdit = press("[data-screen='SecretDetailPage'] button:text-is('Edit')");

const EDITORS: EditorCase[] = [
  {
    name: "the fields editor",
    routes: onPane,
    fill: async (page) => {
      await press(`${card} button[aria-label='Edit fields']`)(page);
      await page.fill(`${card} [data-draft='endpoint'] input[aria-label='Label']`, "Changed");
    },
    save: `${card} .field-edit-banner-actions .btn-primary`,
    command: "edit_secret_field",
    sends: { field: "endpoint", newLabel: "Changed" },
  },
  {
    name: "add field",
    routes: onPane,
    fill: async (page) => {
      await press(`${card} button[aria-label='Add field']`)(page);
      await page.fill(`${card} .field-add input[id$='-slug']`, "region");
      await page.locator(`${card} .field-add :is(input, textarea)`).last().fill("eu-west-1");
    },
    save: `${card} .field-add button[type='submit']`,
    command: "set_secret_field",
    sends: { field: "region", value: "eu-west-1" },
  },
  {
    name: "change value",
    routes: onPane,
    fill: async (page) => {
      await press(`${card} .field-change-value`)(page);
      await page.locator(`${card} [id$='-new']`).fill("sk_live_new");
      await page.locator(`${card} [id$='-confirm']`).fill("sk_live_new");
    },
    save: `${card} button:has-text('Replace value')`,
    command: "update_secret_value",
    sends: { value: "sk_live_new" },
  },
  {
    name: "the rotation schedule",
    routes: onPage,
    fill: async (page) => {
      await detailEdit(page);
      await page.fill("[data-card=metadata] input[aria-label='Rotation schedule']", "45");
    },
    save: "[data-card=metadata] input[aria-label='Rotation schedule'] ~ button:text-is('Save')",
    command: "set_rotation",
    sends: { intervalDays: 45 },
  },
  {
    name: "the inventory sheet",
    routes: onPage,
    fill: async (page) => {
      await detailEdit(page);
      await press("button[title='Edit inventory']")(page);
      await page.fill("dialog[open] input[aria-label='Client']", "Globex");
    },
    save: "dialog[open] button:text-is('Save')",
    command: "set_inventory",
    sends: {},
  },
  {
    name: "an allowed directory",
    routes: onPage,
    fill: (page) => page.fill("[data-block] input[placeholder='~/code/project or an absolute path']", "~/code/billing"),
    save: "[data-block] button:text-is('Add')",
    command: "set_acl",
    sends: {},
  },
  {
    name: "Edit Space",
    routes: { 1280: "/secrets" },
    fill: async (page) => {
      await enterOn("button[aria-label='Space actions']", "Edit Space")(page);
      await page.locator("dialog[open] input:not([type=checkbox], [type=radio])").first().fill("Renamed space");
    },
    save: "dialog[open] button[type='submit']",
    command: "space_update",
    sends: {},
  },
  {
    name: "a new project",
    routes: { 1280: "/secrets" },
    fill: async (page) => {
      await press("button[aria-label='New project']")(page);
      await page.locator("dialog[open] input").first().fill("Billing portal");
    },
    save: "dialog[open] button[type='submit']",
    command: "project_create",
    sends: { draft: { name: "Billing portal" } },
  },
  {
    name: "a new contact",
    routes: { 1280: "/settings#contacts", 767: "/settings#contacts" },
    fill: async (page) => {
      await press("button:has-text('New')")(page);
      await page.fill("label:has-text('Name') input", "Globex");
    },
    save: "button:has-text('Create')",
    command: "party_create",
    sends: {},
  },
];

const callsOf = (page: Page, cmd: string) => page.evaluate((name) => window.__WENVARA_FAKE__?.calls.map((call, at) => ({ ...call, at })).filter((call) => call.cmd === name) ?? [], cmd);
const unlockAt = (page: Page) => page.evaluate(() => window.__WENVARA_FAKE__?.calls.findLastIndex((call) => call.cmd === "vault_unlock") ?? -1);
const staleError = (page: Page) => page.evaluate(() => document.body.innerText.includes("vault is locked"));

describe.concurrent("a Save refused because the vault had just locked", () => {
  const cases = EDITORS.flatMap((editor) =>
    ([1280, 767] as const).flatMap((width) => {
      const route = editor.routes[width];
      return route === undefined ? [] : [{ ...editor, width, route }];
    }),
  );
  it.each(cases)("$name at $width px is made again after the unlock, with no error left", async ({ route, width, fill, save, command, sends }) => {
    await inWindow(route, width, async (page) => {
      await page.waitForSelector("[data-screen-region] [data-screen] button");
      await fill(page);
      // Locked outside the page just as Save is pressed: the save reaches the vault before the
      // status poll tells the page.
      await page.locator(save).first().focus();
      await page.evaluate(() => {
        window.__WENVARA_FAKE__?.setLocked(true);
        (document.activeElement as HTMLElement).click();
      });
      await page.waitForSelector(".lock-overlay:not(.is-leaving) input[type='password']");
      expect((await callsOf(page, command)).length).toBeGreaterThan(0);
      await unlockByKeys(page);
      const unlocked = await unlockAt(page);
      const after = async () => (await callsOf(page, command)).filter((call) => call.at > unlocked);
      await waitFor(page, async () => (await after()).length > 0 && !(await staleError(page)));
      const made = await after();
      expect(made.length, "sent again after the unlock").toBe(1);
      expect(made[0]?.args).toMatchObject(sends);
      expect(await staleError(page), "the refusal's error left on screen").toBe(false);
    }, { harness: journeys.harness });
  });
});
