import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { accessibilityOf, problemsOf, screensChecked, startHarness, type Harness, type PageWindow } from "./harness";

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
  if (win) {
    expect(await problemsOf(win)).toEqual([]);
    await win.page.close();
  }
  win = undefined;
});

/** An element to plant: its name, attributes and children (elements or texts). */
type Planted = [string, Record<string, string>, ...(Planted | string)[]];

/** Puts `planted` into the document for as long as the route starts with `route`: a fault of that screen alone. */
async function faultOn(page: Page, route: string, planted: Planted) {
  await page.addInitScript(
    // Handed over untyped: the recursive type is too deep for the page-function's argument type.
    ([prefix, tree]: [string, unknown]) => {
      const build = ([name, attributes, ...children]: Planted): Element => {
        const element = document.createElement(name);
        for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
        element.append(...children.map((child) => (typeof child === "string" ? child : build(child))));
        return element;
      };
      const place = () => {
        document.getElementById("planted-fault")?.remove();
        if (!location.hash.startsWith(prefix)) return;
        const holder = document.createElement("div");
        holder.id = "planted-fault";
        holder.append(build(tree as Planted));
        document.body.append(holder);
      };
      window.addEventListener("hashchange", place);
      window.addEventListener("DOMContentLoaded", place);
    },
    [route, planted] as [string, unknown],
  );
}

const unlocked = { locked: false, fixture: { revealRequests: [], approvals: [] } };

describe("the accessibility check", () => {
  it("finds a fault on a screen the journey only passes through", async () => {
    win = await harness.open("/activity", { fake: unlocked, beforeLoad: (page) => faultOn(page, "#/activity", ["button", { class: "planted" }]) });
    await win.page.waitForSelector("#planted-fault");
    // The journey goes on once the screen it arrived at was checked, as one that stays a moment would be.
    await screensChecked(win);
    await win.page.evaluate(() => (location.hash = "#/secrets"));
    await win.page.waitForSelector("[data-screen=SecretsPage]");
    const faults = await accessibilityOf(win);
    expect(faults.filter((f) => f.includes(".planted"))).toEqual([expect.stringMatching(/^#\/activity button-name \(critical\): .*\.planted/)]);
    expect(faults.filter((f) => !f.includes(".planted"))).toEqual([]);
  });

  const link = { class: "app-nav-item planted", href: "#/health" };
  it.each<[string, Planted, boolean]>([
    ["a button whose name leaves out its visible text", ["button", { class: "planted", "aria-label": "Remove" }, "Delete"], true],
    [
      "a navigation link whose name carries its count",
      ["a", { ...link, "aria-label": "Elsewhere (2)" }, ["span", {}, "Health"], ["span", { class: "app-nav-badge" }, "2"]],
      false,
    ],
    ["a navigation link without a count whose name leaves out its text", ["a", { ...link, "aria-label": "Elsewhere" }, "Health"], true],
  ])("the visible label in the name of %s is checked", async (_, planted, found) => {
    win = await harness.open("/activity", { fake: unlocked, beforeLoad: (page) => faultOn(page, "#/", planted) });
    await win.page.waitForSelector("#planted-fault");
    const faults = (await accessibilityOf(win)).filter((f) => f.includes(".planted"));
    expect(faults.some((f) => f.includes("label-content-name-mismatch (serious)"))).toBe(found);
  });
});
