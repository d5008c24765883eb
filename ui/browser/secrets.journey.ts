import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { FIXTURE_NOW } from "../src/test/fixture";
import { holdStatusPoll, journeyHarness, type Harness } from "./harness";

const journeys = journeyHarness();

async function open(route: string, options: Parameters<Harness["open"]>[1] = {}) {
  const win = await journeys.open(route, { clock: FIXTURE_NOW, fake: { locked: false }, ...options });
  await win.page.waitForSelector("[data-secret], [data-skeleton-row]");
  return win;
}

const rows = (page: Page) =>
  page.evaluate(() => [...document.querySelectorAll("[data-secret]")].map((e) => e.getAttribute("data-secret")));
const hash = (page: Page) => page.evaluate(() => window.location.hash);
const calls = (page: Page, cmd: string) => page.evaluate((c) => window.__WENVARA_FAKE__?.callsOf(c) ?? [], cmd);

describe("secrets workspace", () => {
  it("filters with the query language, mirrors the route, and restores facets and sort after a reload", async () => {
    const { page } = await open("/secrets?group=none");
    await page.fill("#secrets-search-input", "tag:prod -is:protected");
    await page.waitForFunction(() => document.querySelectorAll("[data-secret]").length === 1);
    expect(await rows(page)).toEqual(["stripe/live-key"]);
    expect(await hash(page)).toBe("#/secrets?group=none&q=tag%3Aprod+-is%3Aprotected");

    await page.fill("#secrets-search-input", "");
    await page.selectOption("select[aria-label='Sort by']", "rotation");
    await page.click("button[aria-label='Ascending']");
    await page.click("text=Filters");
    await page.click(".secrets-filter-pop [data-facet='env'] button:has-text('dev')");
    // The chip style reads data-active: a chosen chip looks chosen.
    const chip = (sel: string) => page.locator(`.secrets-filter-pop [data-facet='env'] ${sel}`).first();
    expect(await chip("button:has-text('dev')").getAttribute("data-active")).toBe("true");
    const border = (sel: string) => chip(sel).evaluate((e) => getComputedStyle(e).borderColor);
    expect(await border("button:has-text('dev')")).not.toBe(await border("button:not([data-active])"));
    await page.click("[data-testid='filter-scrim']", { position: { x: 4, y: 4 } });
    await page.reload();
    await page.waitForSelector("[data-secret]");
    expect(await page.inputValue("select[aria-label='Sort by']")).toBe("rotation");
    expect(await page.locator("[data-active-facet='env']").count()).toBe(1);
    expect(await rows(page)).toEqual(["npm/token"]);
  });

  it("sorts by rotation with unscheduled secrets last in both directions", async () => {
    const { page } = await open("/secrets?group=none");
    await page.selectOption("select[aria-label='Sort by']", "rotation");
    const asc = await rows(page);
    expect(asc.slice(0, 2)).toEqual(["stripe/live-key", "github/login"]);
    await page.click("button[aria-label='Ascending']");
    const desc = await rows(page);
    expect(desc.slice(0, 2)).toEqual(["github/login", "stripe/live-key"]);
  });

  it("keeps the list and forgets the view's session record when a refresh is refused because the vault is locked", async () => {
    const { page } = await open("/secrets?group=none");
    await page.selectOption("select[aria-label='Sort by']", "rotation");
    await page.waitForFunction(() => sessionStorage.getItem("wenvara.secretsView.v1") !== null);
    const shown = await rows(page);
    // The status poll is held, so the lock cover cannot come over Refresh before the click.
    const release = await holdStatusPoll(page);
    await page.evaluate(() => window.__WENVARA_FAKE__?.setLocked(true));
    await page.click("button[title='Refresh now']");
    await page.waitForFunction(() => sessionStorage.getItem("wenvara.secretsView.v1") === null);
    // What the list shows stays for the unlock, the secret open in it with its editors.
    expect(await rows(page)).toEqual(shown);
    await release();
  });

  it("shows a reveal request, and Show makes its secret active", async () => {
    const { page } = await open("/secrets");
    await page.waitForSelector(".reveal-request-row");
    await page.click(".reveal-request-row button:has-text('Show')");
    await page.waitForSelector(".secrets-workspace[data-detail]");
    // The request's row went with its button: the focus is on the row of the secret it shows.
    expect(await page.evaluate(() => document.activeElement?.closest("[data-secret]")?.getAttribute("data-secret"))).toBe("github/login");
    expect(await hash(page)).toContain("sel=github%2Flogin");
    expect(await calls(page, "reveal_request_dismiss")).toEqual([{ requestId: "rev-1" }]);
    expect(await page.locator(".reveal-request-row").count()).toBe(0);
  });

  // By keys, at both widths: the request's row goes with its button, and the focus goes on to what
  // it leads to: Show to the row of its secret, Dismiss (the last request) to the screen's first control.
  it.each([
    [1280, "Show", "[data-secret='github/login'] *"],
    [767, "Show", "[data-secret='github/login'] *"],
    [1280, "Dismiss", "[data-screen] button[title='Refresh now']"],
    [767, "Dismiss", "[data-screen] button[title='Refresh now']"],
  ])("at %i px, %s on a reveal request by keys leaves the focus on a control", async (width, button, lands) => {
    const { page } = await open("/secrets");
    await page.setViewportSize({ width, height: 800 });
    await page.focus(`.reveal-request-row button:has-text('${button}')`);
    await page.keyboard.press("Enter");
    await page.waitForSelector(".reveal-request-row", { state: "detached" });
    await page.waitForFunction((sel) => document.activeElement?.matches(sel) ?? false, lands);
  });

  it("moves two secrets to a stored space after asking, and reports it", async () => {
    const { page } = await open("/secrets");
    await page.click("button:has-text('Select multiple')");
    await page.click("[data-secret='mail/password']");
    await page.click("[data-secret='db/main']");
    await page.selectOption("select[aria-label='Move to Space…']", "space-prod");
    await page.click("dialog[open] button:has-text('Move')");
    await page.waitForSelector("text=Done — 2 secrets");
    expect(await calls(page, "space_update")).toEqual([
      { id: "space-prod", patch: { add_include: ["mail/password", "db/main"] } },
      { id: "space-work", patch: { remove_include: ["db/main"] } },
    ]);
  });

  it("reads and tabs a row in the order it is drawn, and lets the mouse select its name", async () => {
    const { page } = await open("/secrets?group=none");
    const row = "[data-secret='db/main']";
    const box = async (sel: string) => {
      const found = await page.locator(`${row} ${sel}`).boundingBox();
      if (found === null) throw new Error(`${sel} is not drawn`);
      return found;
    };
    const [star, name] = [await box(".secret-fav-btn"), await box(".secret-row-name")];
    expect(star.x).toBeLessThan(name.x);
    await page.focus(`${row} .secret-fav-btn`);
    await page.keyboard.press("Tab");
    expect(await page.evaluate(() => document.activeElement?.getAttribute("aria-labelledby"))).toBe(
      await page.locator(`${row} .secret-row-name`).getAttribute("id"),
    );

    // Dragging across the name selects it and opens nothing; a plain press opens the row.
    await page.mouse.move(name.x + 1, name.y + name.height / 2);
    await page.mouse.down();
    await page.mouse.move(name.x + name.width - 1, name.y + name.height / 2, { steps: 5 });
    await page.mouse.up();
    expect(await page.evaluate(() => window.getSelection()?.toString())).toBe("db/main");
    expect(await page.locator(".secrets-workspace[data-detail]").count()).toBe(0);
    await page.evaluate(() => window.getSelection()?.removeAllRanges());
    await page.click(`${row} .secret-row-name`);
    await page.waitForSelector(".secrets-workspace[data-detail]");
  });

  it("opens the detail route from a row on a narrow window", async () => {
    const { page } = await open("/secrets");
    await page.setViewportSize({ width: 800, height: 700 });
    await page.click("[data-secret='db/main']");
    await page.waitForFunction(() => window.location.hash === "#/secrets/db%2Fmain");
  });
});

describe.each([1280, 767])("the list's arrows at %i px", (width) => {
  it("after Escape in the search, take the focus to the row they make active, which Enter then opens", async () => {
    const { page } = await open("/secrets?group=none", { beforeLoad: (p) => p.setViewportSize({ width, height: 800 }) });
    const names = await rows(page);
    const second = names[1] ?? "";
    await page.locator("#secrets-search-input").focus();
    await page.keyboard.type("key");
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => document.activeElement?.classList.contains("secret-row-open") === true);
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("ArrowDown");
    await page.waitForFunction((name) => new URLSearchParams(window.location.hash.split("?")[1]).get("sel") === name, second);
    const focused = () => page.evaluate(() => document.activeElement?.closest("[data-secret]")?.getAttribute("data-secret"));
    expect(await focused()).toBe(second);
    // The focused row tells a screen reader it is the one shown.
    expect(await page.evaluate(() => document.activeElement?.getAttribute("aria-current"))).toBe("true");
    await page.keyboard.press("Enter");
    if (width > 899) {
      await page.waitForSelector(`[data-detail-pane="${second}"]`);
    } else {
      await page.waitForFunction((name) => window.location.hash === `#/secrets/${encodeURIComponent(name)}`, second);
    }
  });
});
