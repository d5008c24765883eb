import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { FIXTURE_PASSPHRASE } from "../src/test/fixture";
import { journeyHarness } from "./harness";
import { setVisibility } from "./visibility";

// Where the focus goes, in a real browser, when the element that held it goes away: removed,
// disabled, made inert under the lock cover, or closed with its dialog.

const journeys = journeyHarness();

async function open(route: string, beforeLoad?: (page: Page) => Promise<void>) {
  // No agent waiting on a reveal: one would pull the window to the secrets list.
  return journeys.open(route, { fake: { locked: false, fixture: { approvals: [], revealRequests: [] } }, beforeLoad });
}

/** Where the focus is: the element's accessible name and, for a row's control, its row. */
const focusedAt = (page: Page) =>
  page.evaluate(() => {
    const active = document.activeElement;
    if (active === null || active === document.body) return "the page body";
    const row = active.closest("[data-secret], [data-trash-row]");
    const where = row ? ` in ${row.getAttribute("data-secret") ?? row.getAttribute("data-trash-row")}` : "";
    return `${active.getAttribute("aria-label") ?? active.textContent?.trim() ?? active.tagName}${where}`;
  });

const isFocused = (page: Page, selector: string) => page.evaluate((sel) => document.activeElement === document.querySelector(sel), selector);

const SECRET = "mail/password";
const pane = "[data-detail-pane] [aria-label='Fields'] [data-field='']";
const menu = `${pane} button[aria-label='More actions']`;

/** The secrets list with a secret's detail pane open and its primary line's menu focused. */
async function openPane() {
  const win = await open("/secrets");
  const { page } = win;
  await page.click(`[data-secret='${SECRET}'] .secret-row-body`);
  await page.locator(menu).focus();
  return win;
}

/** Opens the focused menu and picks an item, by keyboard. */
async function choose(page: Page, item: string) {
  await page.keyboard.press("Enter");
  await page.locator(`role=menuitem[name='${item}']`).focus();
  await page.keyboard.press("Enter");
}

describe("the focus kept when what held it goes", () => {
  it("Escape closing the detail pane gives the focus to the row the pane belonged to", async () => {
    const { page } = await openPane();
    await page.keyboard.press("Escape");
    await page.waitForSelector("[data-detail-pane]", { state: "detached" });
    await expect.poll(() => isFocused(page, `[data-secret='${SECRET}'] .secret-row-open`)).toBe(true);
  });

  it("locking with large type open gives the focus to the passphrase field, and unlocking back to the line", async () => {
    const { page } = await openPane();
    await choose(page, "Large type");
    await page.waitForSelector("dialog[open] [data-large-type]");

    await page.keyboard.press("Control+l");
    await page.waitForSelector("dialog[open]", { state: "detached" });
    await expect.poll(() => focusedAt(page)).toBe("Passphrase");

    await page.keyboard.type(FIXTURE_PASSPHRASE);
    await page.keyboard.press("Enter");
    await page.waitForSelector(".lock-overlay", { state: "detached" });
    await expect.poll(() => isFocused(page, menu)).toBe(true);
  });

  it.each([
    ["a value shown on its line", "Reveal on screen", `${pane} [data-revealed]`],
    ["a value in large type", "Large type", "dialog[open] [data-large-type]"],
  ])("hiding and showing the window with %s gives the focus back to the line's menu button", async (_, item, shown) => {
    const { page } = await openPane();
    await choose(page, item);
    await page.waitForSelector(shown);
    expect(await focusedAt(page)).toBe("Hide value");

    await setVisibility(page, "hidden");
    await page.waitForSelector(shown, { state: "detached" });
    // Nothing under the cover holds the focus meanwhile.
    expect(await page.evaluate(() => document.activeElement?.closest("[inert]") ?? null)).toBeNull();

    await setVisibility(page, "visible");
    await page.waitForSelector(".lock-overlay", { state: "detached" });
    await expect.poll(() => isFocused(page, menu)).toBe(true);
  });

  it("Restore and Purge by keyboard give the focus to the next row's same control, else the previous row's, else the Trash's Refresh", async () => {
    const { page } = await open("/settings#trash", async (p) => {
      await p.addInitScript(() => {
        const fake = window.__WENVARA_FAKE__;
        const first = fake?.state.deleted[0];
        if (fake && first) fake.state.deleted = ["one", "two", "three"].map((name) => ({ ...first, name: `old/${name}` }));
      });
    });
    const button = (name: string, label: string) => page.locator(`[data-trash-row='old/${name}'] button:has-text('${label}')`);

    await button("two", "Restore").focus();
    await page.keyboard.press("Enter");
    await page.waitForSelector("[data-trash-row='old/two']", { state: "detached" });
    await expect.poll(() => focusedAt(page)).toBe("Restore in old/three");

    // A cancelled confirmation gives the focus back to its row's Purge now.
    await button("three", "Purge now").focus();
    await page.keyboard.press("Enter");
    await page.keyboard.press("Tab");
    expect(await focusedAt(page)).toBe("Cancel in old/three");
    await page.keyboard.press("Enter");
    await expect.poll(() => focusedAt(page)).toBe("Purge now in old/three");

    await page.keyboard.press("Enter");
    await page.keyboard.type("old/three");
    await page.keyboard.press("Tab");
    await page.keyboard.press("Enter");
    await page.waitForSelector("[data-trash-row='old/three']", { state: "detached" });
    await expect.poll(() => focusedAt(page)).toBe("Purge now in old/one");

    await button("one", "Restore").focus();
    await page.keyboard.press("Enter");
    await page.waitForSelector("text=Trash is empty.");
    await expect.poll(() => focusedAt(page)).toBe("Refresh");
  });

  it("Tab and Shift+Tab walk a Trash too long to draw whole without leaving its rows, and Restore far down goes to the next row", async () => {
    const { page } = await open("/settings#trash", async (p) => {
      await p.addInitScript(() => {
        const fake = window.__WENVARA_FAKE__;
        const first = fake?.state.deleted[0];
        if (fake && first) fake.state.deleted = Array.from({ length: 400 }, (_, i) => ({ ...first, name: `old/${String(i).padStart(3, "0")}` }));
      });
    });
    await page.waitForSelector("[data-trash-row='old/000']");
    expect(await page.locator("[data-trash-row]").count()).toBeLessThan(60);
    /** Scrolls the element the Trash scrolls in (the page around it) to `top`. */
    const scrollTo = (top: number) =>
      page.evaluate((y) => {
        let node = document.querySelector("[data-trash-list]")?.parentElement ?? null;
        while (node !== null && node.scrollHeight <= node.clientHeight) node = node.parentElement;
        node?.scrollTo(0, y);
      }, top);
    await scrollTo(200 * 70);
    await expect.poll(() => page.locator("[data-trash-row='old/000']").count()).toBe(0);
    const last = await page.locator("[data-trash-row]").last().getAttribute("data-trash-row");
    await page.locator(`[data-trash-row='${last}'] [data-trash-action=purge]`).focus();
    const walk = async (key: string, presses: number) => {
      const seen: string[] = [];
      for (let i = 0; i < presses; i++) {
        await page.keyboard.press(key);
        seen.push(await focusedAt(page));
      }
      return seen;
    };
    // Past the rows first drawn and back beyond them, a row's control at every step.
    const forward = await walk("Tab", 80);
    expect(forward.filter((at) => !/^(Restore|Purge now) in old\/\d{3}$/.test(at))).toEqual([]);
    const backward = await walk("Shift+Tab", 160);
    expect(backward.filter((at) => !/^(Restore|Purge now) in old\/\d{3}$/.test(at))).toEqual([]);

    const row = /in (old\/\d{3})$/.exec(backward.at(-1) ?? "")?.[1] ?? "";
    await page.locator(`[data-trash-row='${row}'] [data-trash-action=restore]`).focus();
    const next = `old/${String(Number(row.slice(4)) + 1).padStart(3, "0")}`;
    // The page scrolled away from the focused row: its neighbours still stand ready.
    await scrollTo(0);
    await expect.poll(() => page.locator("[data-trash-row='old/000']").count()).toBe(1);
    await page.keyboard.press("Enter");
    await page.waitForSelector(`[data-trash-row='${row}']`, { state: "detached" });
    await expect.poll(() => focusedAt(page)).toBe(`Restore in ${next}`);
  });
});

/** Where a keyboard user may stand when the cover comes: a control of each kind, on its screen. */
const STARTS = [
  { what: "Refresh", route: "/secrets", control: "[data-screen=SecretsPage] .secrets-hero button:has-text('Refresh')" },
  { what: "a sidebar link", route: "/secrets", control: "nav.app-sidebar a[href='#/activity']" },
  { what: "Add secret", route: "/secrets", control: "[data-screen=SecretsPage] button:has-text('Add secret')" },
  { what: "a row's star", route: "/secrets", control: `[data-secret='${SECRET}'] .secret-fav-btn` },
  { what: "an Activity chip", route: "/activity", control: "[data-screen=ActivityPage] [aria-pressed]:nth-child(2)" },
  { what: "a Settings tab", route: "/settings", control: "[role=tablist] [role=tab]:nth-child(2)" },
  { what: "a field line's control", route: `/secrets/${encodeURIComponent(SECRET)}`, control: `[data-field=''] button[aria-label='More actions']` },
] as const;

/** How the cover comes and goes: locked and unlocked by the passphrase, with or without a Tab about the cover, or the window hidden and shown. */
const COVERS = {
  "locked and unlocked": async (page: Page) => {
    await page.keyboard.press("Control+l");
    await expect.poll(() => focusedAt(page)).toBe("Passphrase");
    await page.keyboard.type(FIXTURE_PASSPHRASE);
    await page.keyboard.press("Enter");
  },
  "locked, Tab about the cover, unlocked": async (page: Page) => {
    await page.keyboard.press("Control+l");
    await expect.poll(() => focusedAt(page)).toBe("Passphrase");
    await page.keyboard.type(FIXTURE_PASSPHRASE);
    await page.keyboard.press("Tab");
    expect(await focusedAt(page)).toBe("Unlock with passphrase");
    await page.keyboard.press("Shift+Tab");
    expect(await focusedAt(page)).toBe("Passphrase");
    await page.keyboard.press("Enter");
  },
  "hidden and shown": async (page: Page) => {
    await setVisibility(page, "hidden");
    await page.waitForSelector(".lock-overlay");
    await setVisibility(page, "visible");
  },
};

describe.each([
  ["1280", 1280],
  ["767", 767],
])("at %s px, the focus back after the cover goes", (_, width) => {
  const ways = Object.entries(COVERS);
  it.each(STARTS.map((start, i) => ({ ...start, way: ways[i % ways.length] ?? ["", COVERS["locked and unlocked"]] })))(
    "from $what, $way.0",
    async ({ route, control, way: [, cover] }) => {
      const { page } = await open(route, (p) => p.setViewportSize({ width, height: 800 }));
      await page.locator(control).first().focus();
      const before = await focusedAt(page);
      await cover(page);
      await page.waitForSelector(".lock-overlay", { state: "detached" });
      await expect.poll(() => focusedAt(page)).toBe(before);
    },
  );
});

describe("a focus let go on purpose", () => {
  it("stays on the body when the value it left hides itself", async () => {
    const { page } = await open(`/secrets/${encodeURIComponent(SECRET)}`);
    await page.waitForSelector(`[data-field=''] button[aria-label='More actions']`);
    await page.clock.install();
    await page.locator(`[data-field=''] button[aria-label='More actions']`).focus();
    await choose(page, "Reveal on screen");
    await page.waitForSelector(`[data-field=''] [data-revealed]`);
    expect(await focusedAt(page)).toBe("Hide value");

    await page.mouse.click(2, 790);
    expect(await focusedAt(page)).toBe("the page body");
    await page.clock.runFor(20_000);
    await page.waitForSelector(`[data-field=''] [data-revealed]`, { state: "detached" });
    await page.waitForTimeout(300);
    expect(await focusedAt(page)).toBe("the page body");
  });

  it("stays on the body when the Trash row it left goes in a poll", async () => {
    const { page } = await open("/settings#trash", async (p) => {
      await p.clock.install();
      await p.addInitScript(() => {
        const fake = window.__WENVARA_FAKE__;
        const first = fake?.state.deleted[0];
        if (fake && first) fake.state.deleted = ["one", "two"].map((name) => ({ ...first, name: `old/${name}` }));
      });
    });
    await page.locator("[data-trash-row='old/one'] [data-trash-action=restore]").focus();
    await page.mouse.click(2, 790);
    expect(await focusedAt(page)).toBe("the page body");
    await page.evaluate(() => {
      const fake = window.__WENVARA_FAKE__;
      if (fake) fake.state.deleted = fake.state.deleted.filter((item) => item.name !== "old/one");
    });
    await page.clock.runFor(16_000);
    await page.waitForSelector("[data-trash-row='old/one']", { state: "detached" });
    await page.waitForTimeout(300);
    expect(await focusedAt(page)).toBe("the page body");
  });
});
