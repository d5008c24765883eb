import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { journeyHarness } from "./harness";

// A control pressed by its key that goes away with its own action, however soon after the press:
// the focus goes to its neighbour in reading order and the view stays where the user was, never to
// the screen's first control at the top.

const journeys = journeyHarness();

async function open(route: string, beforeLoad?: (page: Page) => Promise<void>) {
  return journeys.open(route, { fake: { locked: false, fixture: { approvals: [], revealRequests: [] } }, beforeLoad });
}

const focusedId = (page: Page) =>
  page.evaluate(() => {
    const active = document.activeElement;
    if (active === null || active === document.body) return "the page body";
    return active.id || active.getAttribute("aria-label") || active.className;
  });

/** How far the screen's list is scrolled: the largest scroll of any element on the page. */
const scrolled = (page: Page) => page.evaluate(() => Math.max(...[...document.querySelectorAll("*")].map((element) => element.scrollTop)));

type Way = "removed" | "disabled then removed" | "hidden";
type When = "the same task" | "a microtask" | "the next task" | "100 ms later";

/**
 * Plants, at the end of the shown screen (or of `inside`), the buttons "before", "pressed" and "after". Pressing
 * "pressed" makes it go the given way at the given time.
 */
function plant(page: Page, way: Way, when: When, inside = "[data-screen-region] [data-screen]") {
  return page.evaluate(
    ([way, when, inside]) => {
      const screen = document.querySelector(inside);
      if (screen === null) throw new Error(`no ${inside} shown`);
      const holder = document.createElement("div");
      holder.id = "planted";
      for (const id of ["before", "pressed", "after"]) {
        const button = document.createElement("button");
        button.type = "button";
        button.id = id;
        button.textContent = id;
        holder.append(button);
      }
      screen.append(holder);
      const pressed = document.getElementById("pressed") as HTMLButtonElement;
      const go = () => {
        if (way === "hidden") pressed.hidden = true;
        else pressed.remove();
      };
      pressed.addEventListener("click", () => {
        if (way === "disabled then removed") pressed.disabled = true;
        if (when === "the same task") go();
        else if (when === "a microtask") queueMicrotask(go);
        else setTimeout(go, when === "the next task" ? 0 : 100);
      });
    },
    [way, when, inside] as const,
  );
}

/** Presses the planted control by Enter: once it has gone, the focus is on its neighbour. */
async function pressGoesToNeighbour(page: Page): Promise<void> {
  await page.locator("#pressed").focus();
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => {
    const pressed = document.getElementById("pressed");
    return pressed === null || pressed.hidden;
  });
  await expect.poll(() => focusedId(page)).toBe("after");
}

const WAYS: Way[] = ["removed", "disabled then removed", "hidden"];
const TIMES: When[] = ["the same task", "a microtask", "the next task", "100 ms later"];

describe("a pressed control that goes with its own action", () => {
  it.each(WAYS.flatMap((way) => TIMES.map((when) => ({ way, when }))))("gives the focus to its neighbour when $way in $when", async ({ way, when }) => {
    const { page } = await open("/activity");
    await page.waitForSelector("[data-testid=audit-row]");
    await plant(page, way, when);
    await pressGoesToNeighbour(page);
  });

  it.each(WAYS)("in the detail pane, gives the focus to its neighbour in the pane, not to the secret's row, when %s", async (way) => {
    const { page } = await open("/secrets", (p) => p.setViewportSize({ width: 1280, height: 860 }));
    await page.click("[data-secret='stripe/live-key'] .secret-row-body");
    await page.waitForSelector("[data-detail-pane='stripe/live-key'] [aria-label='Fields']");
    await plant(page, way, "a microtask", "[data-detail-pane='stripe/live-key']");
    await pressGoesToNeighbour(page);
  });

  // Each kind of entry the stand-in's log holds, as the whole log: rows with a control of their
  // own (a process to show) and rows with none, whose nearest control is far above the list.
  const KINDS = [
    { kind: "resolve entries with a process", entry: 0 },
    { kind: "reveal entries", entry: 1 },
    { kind: "unlock entries", entry: 2 },
  ];
  it.each(KINDS.flatMap((kind) => [1280, 767].map((width) => ({ ...kind, width }))))(
    "Load more on the last page of $kind keeps the view and the focus at the list's end at $width px",
    async ({ entry, width }) => {
      const { page } = await open("/activity", async (p) => {
        await p.setViewportSize({ width, height: 860 });
        await p.addInitScript((index) => {
          const fake = window.__WENVARA_FAKE__;
          const kind = fake?.state.audit[index];
          if (!fake || !kind) return;
          fake.state.audit = Array.from({ length: 150 }, (_, i) => ({ ...kind, ts: new Date(Date.UTC(2026, 2, 10) - i * 60_000).toISOString() }));
        }, entry);
      });
      const more = page.locator("main button:text-is('Load more')");
      await more.waitFor();
      await more.focus();
      const before = await scrolled(page);
      expect(before).toBeGreaterThan(1000);
      await page.keyboard.press("Enter");
      await page.waitForFunction(() => document.querySelectorAll("[data-testid=audit-row]").length === 150);
      // On the last row, or a control of it.
      await expect
        .poll(() => page.evaluate(() => [...document.querySelectorAll("[data-testid=audit-row]")].findIndex((row) => row.contains(document.activeElement))))
        .toBe(149);
      expect(await scrolled(page)).toBeGreaterThanOrEqual(before);
    },
  );
});
