import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { FIXTURE_NOW } from "../src/test/fixture";
import { journeyHarness } from "./harness";
import { enterOn, focusNow, inWindow, LOCKS, MARK, onPassphrase, sentUnderCover, TYPED, UNDER_COVER, unlockByKeys, waitFor } from "./lockWays";

// What is typed when the vault locks outlives the lock: an editor's typing and a dialog's past the
// polls under the cover, the notes saved once unlocked.

const journeys = journeyHarness();

/** Past the longest poll of the screens below (the list's and the grants', every 10 s). */
const PAST_A_POLL_MS = 11_000;

// The page clock is its window's whole browser's: these cases have a browser of their own and run
// one after another.
const clocked = journeyHarness();

const fieldLabel = "[aria-label='Fields'] [data-draft='endpoint'] input[aria-label='Label']";
const editFields = async (page: Page) => {
  await page.locator("[aria-label='Fields'] button[aria-label='Edit fields']").click();
  await page.locator(fieldLabel).focus();
};

const EDITS: { name: string; width: number; route: string; open: (page: Page) => Promise<void> }[] = [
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

describe("typing kept through a lock past a poll", () => {
  const ways = Object.entries(LOCKS).filter(([way]) => way !== "the palette's Lock vault");
  const cases = EDITS.flatMap((edit) => ways.map(([way, lock]) => ({ ...edit, way, lock })));
  it.each(cases)("$name at $width px, locked by $way", async ({ route, width, open, lock }) => {
    await inWindow(
      route,
      width,
      async (page) => {
        await open(page);
        await page.keyboard.type(TYPED);
        const typed = await page.evaluate((mark) => {
          document.activeElement?.setAttribute(mark, "");
          return (document.activeElement as HTMLInputElement).value;
        }, MARK);
        expect(typed).toContain(TYPED);

        await lock(page);
        await page.waitForSelector(".lock-overlay:not(.is-leaving) input[type='password']");
        const covered = await page.evaluate(() => window.__WENVARA_FAKE__?.calls.length ?? 0);
        await page.clock.runFor(PAST_A_POLL_MS);
        await unlockByKeys(page);

        expect((await sentUnderCover(page, covered)).filter((cmd) => !UNDER_COVER.has(cmd))).toEqual([]);
        await waitFor(page, async (p) => (await focusNow(p)) === "marked");
        expect(await focusNow(page)).toBe("marked");
        expect(await page.evaluate((mark) => (document.querySelector(`[${mark}]`) as HTMLInputElement).value, MARK)).toBe(typed);
      },
      { harness: clocked.harness, clock: FIXTURE_NOW },
    );
  });
});


// Notes typed when the vault locks are left as the cover takes the focus: they stay marked
// unsaved under it, are saved once unlocked, and a way out then loses nothing.
const NOTES = "[data-card=metadata] textarea";
const UNSAVED = "unsaved — click outside to save";
const NOTES_TYPED = "rotate with billing";

describe.concurrent("notes typed when the vault locks", () => {
  const ways = Object.entries(LOCKS).filter(([way]) => way !== "the palette's Lock vault");
  const cases = [1280, 767].flatMap((width) => ways.map(([way, lock]) => ({ width, way, lock })));
  it.each(cases)("at $width px, locked by $way, are saved once unlocked and kept by a way out", async ({ width, lock }) => {
    await inWindow("/secrets/stripe%2Flive-key", width, async (page) => {
      await page.locator("[data-screen='SecretDetailPage'] button:text-is('Edit')").click();
      await page.locator(NOTES).first().focus();
      await page.keyboard.type(NOTES_TYPED);
      const hint = () => page.locator(NOTES).first().evaluate((notes) => notes.closest("label")?.textContent ?? "");
      const stored = () =>
        page.evaluate(() => window.__WENVARA_FAKE__?.state.secrets.find((secret) => secret.name === "stripe/live-key")?.notes ?? null);

      await lock(page);
      await page.waitForSelector(".lock-overlay:not(.is-leaving) input[type='password']");
      await waitFor(page, onPassphrase);
      expect(await hint()).toContain(UNSAVED);
      expect(await stored()).toBeNull();

      await unlockByKeys(page);
      await waitFor(page, async () => (await stored()) === NOTES_TYPED);
      expect(await stored()).toBe(NOTES_TYPED);
      await waitFor(page, async () => !(await hint()).includes(UNSAVED));
      expect(await hint()).toContain("saved");
      expect(await page.locator(NOTES).first().inputValue()).toBe(NOTES_TYPED);

      await page.keyboard.press("Control+,");
      await page.waitForFunction(() => window.location.hash.startsWith("#/settings"));
      expect(await stored()).toBe(NOTES_TYPED);
    }, { harness: journeys.harness });
  });
});
