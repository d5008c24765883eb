import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { accessibilityOf, checkThenClose, problemsOf, startHarness, type Harness, type PageWindow } from "./harness";

// The accessibility check itself: faults put into one screen of the built page on purpose must
// be found there, however the journey goes on, and only the elements a rule is told to pass over
// are passed over.
let harness: Harness;
let win: PageWindow | undefined;

beforeAll(async () => {
  harness = await startHarness();
});

afterAll(async () => {
  await harness?.close();
});

afterEach(async () => {
  const last = win;
  win = undefined;
  await checkThenClose(last ? [last] : [], async (w) => {
    expect(await problemsOf(w)).toEqual([]);
  });
});

/** An element to plant: its name, attributes and children (elements or texts). */
type Planted = [string, Record<string, string>, ...(Planted | string)[]];

/**
 * Puts `planted` into the document for as long as it shows `screen` (a screen's name; null: any
 * screen): a fault of that screen alone. A restless fault changes all the time, so the screen never
 * looks drawn and its check waits for as long as it may.
 */
async function faultOn(page: Page, screen: string | null, planted: Planted, restless = false) {
  await page.addInitScript(
    // Handed over untyped: the recursive type is too deep for the page-function's argument type.
    ([name, tree, moving]: [string | null, unknown, boolean]) => {
      const build = ([tag, attributes, ...children]: Planted): Element => {
        const element = document.createElement(tag);
        for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
        element.append(...children.map((child) => (typeof child === "string" ? child : build(child))));
        return element;
      };
      // Follows what is drawn, not the address, which a held route change puts ahead of the screen.
      const place = () => {
        const wanted = document.querySelector(name === null ? "[data-screen]" : `[data-screen='${name}']`) !== null;
        const placed = document.getElementById("planted-fault");
        if (!wanted) placed?.remove();
        if (!wanted || placed !== null || !document.body) return;
        const holder = document.createElement("div");
        holder.id = "planted-fault";
        holder.append(build(tree as Planted));
        document.body.append(holder);
      };
      new MutationObserver(place).observe(document, { subtree: true, childList: true });
      if (moving) setInterval(() => document.getElementById("planted-fault")?.setAttribute("data-tick", String(Date.now())), 100);
    },
    [screen, planted, restless] as [string | null, unknown, boolean],
  );
}

const unlocked = { locked: false, fixture: { revealRequests: [], approvals: [] } };

describe("the accessibility check", () => {
  it.each<[string, (page: Page) => Promise<unknown>]>([
    ["a change of the address", (page) => page.evaluate(() => (location.hash = "#/secrets"))],
    ["a followed navigation link", (page) => page.click(".app-nav-item[href='#/secrets']")],
  ])("finds a fault on a screen the journey leaves at once by %s", async (_, leave) => {
    win = await harness.open("/activity", { fake: unlocked, beforeLoad: (page) => faultOn(page, "ActivityPage", ["button", { class: "planted" }], true) });
    await win.page.waitForSelector("[data-screen=ActivityPage]");
    await win.page.waitForSelector("#planted-fault");
    // Left as soon as it is there, while its check still waits for it to settle: it is checked all the same.
    await leave(win.page);
    await win.page.waitForSelector("[data-screen=SecretsPage]");
    expect(await win.page.evaluate(() => document.getElementById("planted-fault"))).toBeNull();
    const faults = await accessibilityOf(win);
    expect(faults.filter((f) => f.includes(".planted"))).toEqual([expect.stringMatching(/^#\/activity button-name \(critical\): .*\.planted/)]);
    expect(faults.filter((f) => !f.includes(".planted"))).toEqual([]);
  });

  const link = { class: "app-nav-item planted", href: "#/health" };
  const countedLink = (extra: Record<string, string>): Planted => [
    "a",
    { ...link, "aria-label": "Elsewhere (2)", ...extra },
    ["span", {}, "Health"],
    ["span", { class: "app-nav-badge" }, "2"],
  ];
  // The pass-over covers only the rule it names: any other fault of the same link is reported.
  it.each<[string, Planted, string, boolean]>([
    ["a button whose name leaves out its visible text", ["button", { class: "planted", "aria-label": "Remove" }, "Delete"], "label-content-name-mismatch (serious)", true],
    ["a navigation link whose name carries its count", countedLink({}), "label-content-name-mismatch (serious)", false],
    ["a navigation link without a count whose name leaves out its text", ["a", { ...link, "aria-label": "Elsewhere" }, "Health"], "label-content-name-mismatch (serious)", true],
    ["a navigation link with a count hidden from assistive technology", countedLink({ "aria-hidden": "true" }), "aria-hidden-focus (serious)", true],
  ])("the check of %s", async (_, planted, rule, found) => {
    win = await harness.open("/activity", { fake: unlocked, beforeLoad: (page) => faultOn(page, null, planted) });
    await win.page.waitForSelector("#planted-fault");
    const faults = (await accessibilityOf(win)).filter((f) => f.includes(".planted"));
    expect(faults.some((f) => f.includes(rule))).toBe(found);
  });
});
