import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import type { SecretMeta } from "../src/lib/types";
import { FIXTURE_NOW } from "../src/test/fixture";
import { largeExportPath } from "../src/test/importFake";
import { journeyHarness } from "./harness";

// Every windowed list draws each row where its place in the whole list puts it, also while a row
// far from the window is kept drawn (the focused one): the space standing for the rows left out
// before it counts only those rows.
const journeys = journeyHarness();
const COUNT = 3_000;

/** Secrets alike in all but their names, so every row of the list is as tall as the others. */
function alike(count: number, deleted: boolean): SecretMeta[] {
  return Array.from({ length: count }, (_, i) => ({
    name: `bulk-${String(i).padStart(4, "0")}`,
    kind: "token",
    created_at: "2024-06-01T00:00:00Z",
    scope: null,
    purpose: null,
    tags: [],
    env: null,
    notes: null,
    tier: null,
    rotation: null,
    deleted_at: deleted ? "2026-03-01T00:00:00Z" : null,
    last_used_at: null,
    purge_after: deleted ? "2026-03-31T00:00:00Z" : null,
    never_reveal: false,
    approval: "always",
    allowed_paths: [],
    pinned: false,
    fields: [],
  }));
}

interface WindowedList {
  name: string;
  /** Opens the list in a new window. */
  open(): Promise<Page>;
  /** The drawn rows, and the attribute giving each one's place in the list (counted from `base`). */
  rows: string;
  place: string;
  base: number;
  /** A control of a row, focused to keep the row. */
  control: string;
}

async function openAt(route: string, fixture: { secrets?: SecretMeta[]; deleted?: SecretMeta[] }, ready: string, beforeLoad?: (page: Page) => Promise<void>) {
  const { page } = await journeys.open(route, { clock: FIXTURE_NOW, fake: { locked: false, fixture: { ...fixture, revealRequests: [] } }, beforeLoad });
  await page.waitForSelector(ready);
  return page;
}

const lists: WindowedList[] = [
  {
    name: "the secrets list",
    open: () => openAt("/secrets?group=none", { secrets: alike(COUNT, false) }, "[data-secret]"),
    rows: "[data-secret]",
    place: "aria-posinset",
    base: 1,
    control: ".secret-row-open",
  },
  {
    name: "Trash",
    open: () => openAt("/settings#trash", { secrets: [], deleted: alike(COUNT, true) }, "[data-trash-row]"),
    rows: "[data-trash-row]",
    place: "aria-posinset",
    base: 1,
    control: "button",
  },
  {
    name: "the import preview",
    open: async () => {
      const path = largeExportPath(COUNT);
      const page = await openAt("/settings#backup", {}, "text=Choose export file…", async (p) => {
        await p.addInitScript((file) => window.__WENVARA_FAKE__?.handle("plugin:dialog|open", () => file), path);
      });
      await page.click("button:has-text('Choose export file…')");
      await page.waitForSelector(`code:has-text('${path}')`);
      await page.click("button:has-text('Preview import')");
      await page.waitForSelector("tr[data-row]");
      return page;
    },
    rows: "tr[data-position]",
    place: "data-position",
    base: 0,
    control: "input",
  },
  {
    name: "the space editor's member picker",
    open: async () => {
      const page = await openAt("/secrets", { secrets: alike(COUNT, false) }, "[data-secret]");
      await page.click("button[aria-label='New Space']");
      await page.waitForSelector("[data-testid=space-include-list] [data-position]");
      return page;
    },
    rows: "[data-testid=space-include-list] [data-position]",
    place: "data-position",
    base: 0,
    control: "input",
  },
];

interface Misplaced {
  kept: number;
  drawn: number;
  /** Rows drawn away from their place: index, and pixels off. */
  off: [number, number][];
}

/**
 * In the page: keeps a row (its control focused) at `from` of the list's scroll, scrolls to `to`,
 * and compares each drawn row's top with the first row's plus its index times the rows' pitch.
 */
function keepAndScroll(page: Page, list: WindowedList, from: number, to: number): Promise<Misplaced> {
  return page.evaluate(
    async ({ rows, place, base, control, from, to }) => {
      const frames = async (n: number) => {
        for (let i = 0; i < n; i++) await new Promise((r) => requestAnimationFrame(r));
      };
      const drawn = () => [...document.querySelectorAll<HTMLElement>(rows)];
      const indexOf = (row: HTMLElement) => Number(row.getAttribute(place)) - base;
      const first = drawn()[0];
      if (!first) throw new Error("no row drawn");
      let scroller: Element | null = first.parentElement;
      while (scroller && !(scroller.scrollHeight > scroller.clientHeight + 1 && getComputedStyle(scroller).overflowY !== "visible")) scroller = scroller.parentElement;
      const box = scroller ?? (document.scrollingElement as Element);
      const boxTop = () => (scroller ? scroller.getBoundingClientRect().top : 0);
      const scrollTo = async (fraction: number) => {
        box.scrollTop = fraction * (box.scrollHeight - box.clientHeight);
        await frames(4);
        await new Promise((r) => setTimeout(r, 100));
        await frames(2);
      };
      const topOf = (row: HTMLElement) => row.getBoundingClientRect().top - boxTop() + box.scrollTop;
      await scrollTo(0);
      const [zero, one] = drawn().filter((row) => indexOf(row) <= 1);
      if (!zero || !one) throw new Error("the first rows are not drawn");
      const origin = topOf(zero);
      const pitch = topOf(one) - origin;

      await scrollTo(from);
      const middle = box.getBoundingClientRect().top + box.clientHeight / 2;
      const keptRow = drawn().find((row) => row.getBoundingClientRect().bottom > middle);
      const focus = keptRow?.querySelector<HTMLElement>(control);
      if (!keptRow || !focus) throw new Error("no row to keep");
      focus.focus({ preventScroll: true });
      const kept = indexOf(keptRow);
      await scrollTo(to);
      const now = drawn();
      const off: [number, number][] = now.map((row): [number, number] => [indexOf(row), Math.round(topOf(row) - (origin + indexOf(row) * pitch))]).filter(([, by]) => Math.abs(by) > 1);
      return { kept: now.some((row) => indexOf(row) === kept) ? kept : -1, drawn: now.length, off };
    },
    { rows: list.rows, place: list.place, base: list.base, control: list.control, from, to },
  );
}

describe("each row of a windowed list drawn at its place while a far row is kept", () => {
  it.each(lists)("$name", async (list) => {
    const page = await list.open();
    // A far row kept after the window, then one kept before it.
    for (const [from, to] of [
      [0.8, 0],
      [0, 0.8],
    ] as const) {
      const found = await keepAndScroll(page, list, from, to);
      expect(found.kept, `the row kept at ${from} of the list`).toBeGreaterThanOrEqual(0);
      expect(found.off, `rows off their place with a row kept at ${from}, scrolled to ${to}`).toEqual([]);
    }
  });
});

describe("End in the secrets list at 767 px", () => {
  /** In the page: the list's scroller, the last row's place in the viewport and whether it has the focus. */
  const lastRow = (page: Page) =>
    page.evaluate((count) => {
      const row = document.querySelector<HTMLElement>(`[data-secret][aria-posinset='${count}']`);
      if (row === null) return { drawn: false, shown: false, focused: false };
      const box = row.getBoundingClientRect();
      return { drawn: true, shown: box.top >= 0 && box.bottom <= window.innerHeight, focused: row.contains(document.activeElement) };
    }, COUNT);

  /** The scroll position of the box that scrolls the rows. */
  const scrolled = (page: Page) =>
    page.evaluate(() => {
      let box: Element | null = document.querySelector("[data-secret]");
      while (box && !(box.scrollHeight > box.clientHeight + 1 && getComputedStyle(box).overflowY !== "visible")) box = box.parentElement;
      return Math.round((box ?? document.scrollingElement)?.scrollTop ?? 0);
    });

  it("shows and focuses the last row, and a wheel scroll up afterwards stays where it went", async () => {
    const page = await openAt("/secrets?group=none", { secrets: alike(COUNT, false) }, "[data-secret]", (p) => p.setViewportSize({ width: 767, height: 800 }));
    await page.locator("[data-secret] .secret-row-open").first().focus();
    await page.keyboard.press("End");
    await expect.poll(() => lastRow(page)).toEqual({ drawn: true, shown: true, focused: true });

    const row = await page.locator(`[data-secret][aria-posinset='${COUNT}']`).boundingBox();
    if (row === null) throw new Error("the last row has no box");
    await page.mouse.move(row.x + row.width / 2, row.y + row.height / 2);
    const atEnd = await scrolled(page);
    await page.mouse.wheel(0, -600);
    await expect.poll(() => scrolled(page)).toBeLessThan(atEnd);
    const up = await scrolled(page);
    await page.waitForTimeout(500);
    expect(await scrolled(page)).toBe(up);
  });
});
