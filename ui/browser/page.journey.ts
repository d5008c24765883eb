import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { FIXTURE_NOW } from "../src/test/fixture";
import { accessibilityOf, checkThenClose, problemsOf, startHarness, stopClock, type Harness, type PageWindow } from "./harness";
import { setVisibility } from "./visibility";

let harness: Harness;
let opened: PageWindow[] = [];

// Keys a page of ours may leave in local storage.
const STORAGE_KEYS = new Set([
  "wenvara.theme",
  "wenvara.language",
  "wenvara.sidebarCollapsed",
  "wenvara.sidebarWidth",
  "wenvara.updateCheckedAt",
  "wenvara.updateAvailable",
  "wenvara.health.lastVisit",
  "wenvara.favorites",
  "wenvara.rail.collapsed",
]);

async function open(route: string, options?: Parameters<Harness["open"]>[1]) {
  const win = await harness.open(route, options);
  opened.push(win);
  return win;
}

const theme = (page: Page) => page.evaluate(() => document.documentElement.dataset.theme);
const hash = (page: Page) => page.evaluate(() => window.location.hash);
const statusCalls = (page: Page) =>
  page.evaluate(() => window.__WENVARA_FAKE__?.callsOf("vault_status").length ?? -1);

beforeAll(async () => {
  harness = await startHarness();
});

afterAll(async () => {
  await harness?.close();
});

afterEach(async () => {
  const windows = opened;
  opened = [];
  await checkThenClose(windows, async (win) => {
    if (win === windows[0]) {
      const keys = await win.page.evaluate(() => Object.keys(localStorage));
      expect(keys.filter((key) => !STORAGE_KEYS.has(key))).toEqual([]);
    }
    expect(await problemsOf(win)).toEqual([]);
    expect(await accessibilityOf(win)).toEqual([]);
  });
});

describe("themes", () => {
  it.each([
    ["light", "light"],
    ["dark", "dark"],
  ] as const)("a system asking for %s without a stored choice gets %s, and follows a change", async (scheme, expected) => {
    const { page } = await open("/", { beforeLoad: (p) => p.emulateMedia({ colorScheme: scheme }) });
    expect(await theme(page)).toBe(expected);
    await page.emulateMedia({ colorScheme: scheme === "light" ? "dark" : "light" });
    await page.waitForFunction((was) => document.documentElement.dataset.theme !== was, expected);
  });

  it.each(["light", "dark"])("a stored %s wins over the system scheme", async (stored) => {
    const { page } = await open("/", { beforeLoad: (p) => p.emulateMedia({ colorScheme: stored === "light" ? "dark" : "light" }) });
    await page.evaluate((value) => localStorage.setItem("wenvara.theme", value), stored);
    await page.reload();
    await page.waitForSelector("[data-screen]", { state: "attached" });
    expect(await theme(page)).toBe(stored);
    const background = await page.evaluate(() => getComputedStyle(document.documentElement).backgroundColor);
    expect(background).toBe(stored === "light" ? "rgb(243, 236, 221)" : "rgb(21, 18, 13)");
  });

  it("a theme chosen in the main window re-themes an open popover", async () => {
    const main = await open("/", { beforeLoad: (p) => p.emulateMedia({ colorScheme: "dark" }) });
    // The program's windows share one storage.
    const popover = await open("/popover", { beforeLoad: (p) => p.emulateMedia({ colorScheme: "dark" }), beside: main });
    expect(await theme(popover.page)).toBe("dark");
    await main.page.evaluate(() => localStorage.setItem("wenvara.theme", "light"));
    await popover.page.waitForFunction(() => document.documentElement.dataset.theme === "light");
  });
});

describe("routes", () => {
  it.each([
    ["/trash", "#/settings#trash"],
    ["/pair", "#/settings#devices"],
    ["/audit", "#/activity"],
    ["/nowhere", "#/"],
  ])("%s redirects to %s, and going back skips it", async (route, target) => {
    const { page } = await open("/secrets");
    await page.evaluate((r) => {
      window.location.hash = `#${r}`;
    }, route);
    await page.waitForFunction((t) => window.location.hash === t, target);
    await page.goBack();
    await page.waitForFunction(() => window.location.hash === "#/secrets");
    expect(await hash(page)).toBe("#/secrets");
  });

  it.each([
    "/",
    "/secrets",
    "/secrets/db%2Fmain",
    "/secrets/%E0%A4",
    "/activity",
    "/health",
    "/settings",
    "/approvals",
    "/approve/sess-1",
    "/onboarding",
    "/popover",
    "/quick-access",
  ])("%s renders its screen within the content security policy", async (route) => {
    const { page } = await open(route, { fake: { locked: false } });
    expect(await page.locator("[role=alertdialog]").count()).toBe(0);
    expect(await page.locator("[data-screen]").count()).toBeGreaterThan(0);
    const font = await page.evaluate(async () => {
      // The empty screens show no text yet, so ask for the typeface the way a first text would.
      const faces = await document.fonts.load("600 16px Inter");
      return faces.length === 1 && document.fonts.check("600 16px Inter");
    });
    expect(font).toBe(true);
  });

  it("an unknown path answers with the page shell and its policy", async () => {
    const response = await fetch(`${harness.server.url}/secrets`);
    expect(response.headers.get("content-security-policy")).toContain("script-src 'self'");
    expect(await response.text()).toContain('<div id="root"></div>');
  });
});

describe("polling", () => {
  it("stops while the window is hidden and asks at once when it shows again", async () => {
    // Quick Access polls the vault only through its provider (the popover adds its own poll).
    const { page } = await open("/quick-access", { clock: FIXTURE_NOW });
    // The clock stands still between the steps, so each count holds the polls of its own step and
    // none that a slow moment between two steps let in.
    await stopClock(page);
    try {
      await page.clock.runFor(4_000);
      const visible = await statusCalls(page);
      expect(visible).toBeGreaterThanOrEqual(3);

      await setVisibility(page, "hidden");
      await page.clock.runFor(20_000);
      expect(await statusCalls(page)).toBe(visible);

      await setVisibility(page, "visible");
      expect(await statusCalls(page)).toBe(visible + 1);
      await page.clock.runFor(2_000);
      expect(await statusCalls(page)).toBe(visible + 2);
    } finally {
      // The clock is the shared context's: the next journey's window must not start paused.
      await page.clock.resume();
    }
  });

  it("onboarding asks for no vault status", async () => {
    const { page } = await open("/onboarding", { clock: FIXTURE_NOW });
    await page.clock.runFor(10_000);
    expect(await statusCalls(page)).toBe(0);
  });
});

describe("style", () => {
  const probe = (page: Page, className: string, property: string) =>
    page.evaluate(
      ([name, prop]) => {
        const element = document.createElement("div");
        element.className = name as string;
        document.body.append(element);
        const value = getComputedStyle(element).getPropertyValue(prop as string);
        element.remove();
        return value;
      },
      [className, property],
    );

  it.each([
    ["no-preference", "wv-reveal-in"],
    ["reduce", "none"],
  ] as const)("a revealed value animates only without reduced motion (%s)", async (motion, expected) => {
    const { page } = await open("/", { beforeLoad: (p) => p.emulateMedia({ reducedMotion: motion }) });
    expect(await probe(page, "secret-reveal-enter", "animation-name")).toBe(expected);
  });

  it.each([
    [900, 2],
    [899, 1],
  ])("the secrets workspace with a detail column at %ipx shows %i column(s)", async (width, columns) => {
    const { page } = await open("/");
    await page.setViewportSize({ width, height: 700 });
    const shown = await page.evaluate(() => {
      const workspace = document.createElement("div");
      workspace.className = "secrets-workspace";
      workspace.setAttribute("data-detail", "");
      const list = document.createElement("div");
      const detail = document.createElement("div");
      detail.className = "secret-detail";
      workspace.append(list, detail);
      document.body.append(workspace);
      const tracks = getComputedStyle(workspace).gridTemplateColumns.split(" ").length;
      const detailShown = getComputedStyle(detail).display !== "none";
      workspace.remove();
      return { tracks, detailShown };
    });
    expect(shown).toEqual({ tracks: columns, detailShown: columns === 2 });
  });

  it("a disabled primary button shows the muted fill, no shadow and ignores the pointer", async () => {
    const { page } = await open("/");
    const look = await page.evaluate(() => {
      const button = document.createElement("button");
      button.className = "btn-primary";
      button.disabled = true;
      document.body.append(button);
      const style = getComputedStyle(button);
      const result = { shadow: style.boxShadow, pointer: style.pointerEvents, fill: style.backgroundColor };
      button.remove();
      return result;
    });
    expect(look.shadow).toBe("none");
    expect(look.pointer).toBe("none");
    expect(look.fill).not.toBe("rgb(217, 184, 115)");
  });
});
