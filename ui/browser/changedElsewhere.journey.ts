import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { journeyHarness } from "./harness";
import { enterOn, inWindow, LOCKS, unlockByKeys, waitFor } from "./lockWays";

// Another client of the vault (an agent, the command-line tool) renames or deletes the secret
// whose editor has typed text in it: the text stays on screen and the page says what happened.
// Renamed, the editor follows the new name (pane or address) and saves there; deleted, it says so
// and nothing closes.

const journeys = journeyHarness();

const SECRET = "stripe/live-key";
const RENAMED = "stripe/prod-key";
const card = "[aria-label='Fields']";
const onPane = { 1280: `/secrets?sel=${encodeURIComponent(SECRET)}`, 767: `/secrets/${encodeURIComponent(SECRET)}` };
const onPage = { 1280: `/secrets/${encodeURIComponent(SECRET)}`, 767: `/secrets/${encodeURIComponent(SECRET)}` };

interface EditorCase {
  name: string;
  routes: Record<1280 | 767, string>;
  /** Opens the editor and types `typed` into `field`. */
  open: (page: Page) => Promise<void>;
  field: string;
  typed: string;
  /** The editor's Save and what it sends, for the renamed secret. */
  save: string;
  command: string;
}

const EDITORS: EditorCase[] = [
  {
    name: "the fields editor",
    routes: onPane,
    open: enterOn(`${card} button[aria-label='Edit fields']`),
    field: `${card} [data-draft='endpoint'] input[aria-label='Label']`,
    typed: "Changed",
    save: `${card} .field-edit-banner-actions .btn-primary`,
    command: "edit_secret_field",
  },
  {
    name: "add field",
    routes: onPane,
    open: async (page) => {
      await enterOn(`${card} button[aria-label='Add field']`)(page);
      await page.locator(`${card} .field-add :is(input, textarea)`).last().fill("eu-west-1");
    },
    field: `${card} .field-add input[id$='-slug']`,
    typed: "region",
    save: `${card} .field-add button[type='submit']`,
    command: "set_secret_field",
  },
  {
    name: "change value",
    routes: onPane,
    open: async (page) => {
      await enterOn(`${card} .field-change-value`)(page);
      await page.locator(`${card} [id$='-confirm']`).fill("sk_live_new");
    },
    field: `${card} [id$='-new']`,
    typed: "sk_live_new",
    save: `${card} button:has-text('Replace value')`,
    command: "update_secret_value",
  },
  {
    name: "the rotation schedule",
    routes: onPage,
    open: enterOn("[data-screen='SecretDetailPage'] button:text-is('Edit')"),
    field: "[data-card=metadata] input[aria-label='Rotation schedule']",
    typed: "45",
    save: "[data-card=metadata] input[aria-label='Rotation schedule'] ~ button:text-is('Save')",
    command: "set_rotation",
  },
];

/** What another client does to the secret, in the fake vault under the page. */
const CHANGES: Record<string, (page: Page) => Promise<void>> = {
  renamed: (page) =>
    page.evaluate(
      ([from, to]) => {
        const fake = window.__WENVARA_FAKE__;
        const found = fake?.state.secrets.find((s) => s.name === from);
        if (!fake || !found || from === undefined || to === undefined) return;
        found.name = to;
        fake.state.values = Object.fromEntries(
          Object.entries(fake.state.values).map(([key, value]) => [key === from || key.startsWith(`${from}/`) ? to + key.slice(from.length) : key, value]),
        );
      },
      [SECRET, RENAMED],
    ),
  deleted: (page) =>
    page.evaluate((name) => {
      const fake = window.__WENVARA_FAKE__;
      const found = fake?.state.secrets.find((s) => s.name === name);
      if (!fake || !found) return;
      fake.state.secrets = fake.state.secrets.filter((s) => s !== found);
      fake.state.deleted.push({ ...found, deleted_at: new Date().toISOString() });
    }, SECRET),
};

/** The other client restores the deleted secret from the trash, just as it was. */
const restore = (page: Page) =>
  page.evaluate((name) => {
    const fake = window.__WENVARA_FAKE__;
    const found = fake?.state.deleted.find((s) => s.name === name);
    if (!fake || !found) return;
    fake.state.deleted = fake.state.deleted.filter((s) => s !== found);
    fake.state.secrets.push({ ...found, deleted_at: null, purge_after: null });
  }, SECRET);

/** How the page comes to read the vault again: its own next look, or an unlock after a lock. */
const NOTICED: Record<string, (page: Page) => Promise<void>> = {
  "its next look": async () => {},
  "a lock between": async (page) => {
    await LOCKS["the daemon"]?.(page);
    await page.waitForSelector(".lock-overlay:not(.is-leaving) input[type='password']");
    await unlockByKeys(page);
  },
};

const notice = (page: Page) => page.evaluate(() => document.querySelector("[data-changed-elsewhere]")?.getAttribute("data-changed-elsewhere") ?? null);
const valueOf = (page: Page, css: string) => page.evaluate((sel) => (document.querySelector(sel) as HTMLInputElement | null)?.value ?? null, css);
const where = (page: Page) =>
  page.evaluate(() => ({
    hash: decodeURIComponent(window.location.hash),
    pane: document.querySelector("[data-detail-pane]")?.getAttribute("data-detail-pane") ?? null,
  }));

/** Save, pressed, sends the editor's command once, for the secret `name`. */
async function savesTo(page: Page, c: EditorCase, name: string) {
  await enterOn(c.save)(page);
  await waitFor(page, async (p) => (await p.evaluate((cmd) => window.__WENVARA_FAKE__?.callsOf(cmd).length ?? 0, c.command)) > 0);
  const sent = await page.evaluate((cmd) => window.__WENVARA_FAKE__?.callsOf(cmd) ?? [], c.command);
  expect(sent.map((args) => args.name)).toEqual([name]);
}

describe.concurrent("an editor whose secret another client changes", () => {
  const cases = EDITORS.flatMap((editor) =>
    ([1280, 767] as const).flatMap((width) =>
      Object.keys(CHANGES).flatMap((change) => Object.keys(NOTICED).map((noticed) => ({ ...editor, width, change, noticed }))),
    ),
  );
  it.each(cases)("$name at $width px, $change, seen by $noticed, keeps the text and says so", { timeout: 120_000 }, async (c) => {
    await inWindow(c.routes[c.width], c.width, async (page) => {
      await page.waitForSelector(card);
      await c.open(page);
      await page.locator(c.field).fill(c.typed);
      const before = await where(page);
      await CHANGES[c.change]?.(page);
      await NOTICED[c.noticed]?.(page);
      // The page's own look comes within its 10 s interval.
      await page.waitForFunction(() => document.querySelector("[data-changed-elsewhere]") !== null, null, { timeout: 20_000, polling: 100 });
      expect(await notice(page), "what the page says").toBe(c.change);
      expect(await valueOf(page, c.field), "the text typed").toBe(c.typed);
      const now = await where(page);
      if (c.change === "deleted") {
        expect(now, "nothing closed").toEqual(before);
        // Restored elsewhere: no longer said to be gone, the text still there, and Save goes to it.
        await restore(page);
        await page.waitForFunction(() => document.querySelector("[data-changed-elsewhere]") === null, null, { timeout: 20_000, polling: 100 });
        expect(await valueOf(page, c.field), "the text typed, once restored").toBe(c.typed);
        expect(await where(page), "nothing closed, once restored").toEqual(before);
        await savesTo(page, c, SECRET);
        return;
      }
      // Renamed: the pane and the address follow the new name, and Save goes to it.
      expect(now.hash).toContain(RENAMED);
      expect(now.hash).not.toContain(SECRET);
      if (before.pane !== null) expect(now.pane).toBe(RENAMED);
      await savesTo(page, c, RENAMED);
    }, { harness: journeys.harness });
  });
});
