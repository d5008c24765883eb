import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { FOCUS_DROP } from "./focusGuard";
import { startHarness, type Harness } from "./harness";
import { SCREEN_ROUTES } from "./screenRoutes";
import { countOpenCalls, settled } from "./settle";

// Enter on any control of any screen leaves the focus, once the page has settled, on a control the
// user can stand on: the one pressed, one in a dialog it opened, one of the screen it led to, or the
// nearest one when the pressed control went away. Each control is pressed from the same start: its
// screen as a fresh window shows it, with lists long enough to show their "Load more" and "+N more".

const WIDTHS = [1280, 767];

/** Past this, a focus still out of place after the page settled counts as lost: some screens move it after an animation. */
const GRACE_MS = 1_500;

/** Each route's test presses its controls one after another. */
const ROUTE_TIMEOUT_MS = 300_000;

// The window's shell (its header and navigation) is the same on every screen: its controls are
// pressed on the first route only; the other routes press those of their screen.
const WHOLE_WINDOW_ROUTE = "/";

/**
 * In the page, once the fake is installed: a start from nothing saved, the lists long enough to
 * show their rest on demand, and the shell's file dialogs answered as cancelled (a control that
 * opens one is not judged, see below).
 */
function seedLongLists(): void {
  const fake = window.__WENVARA_FAKE__;
  if (!fake) return;
  localStorage.clear();
  sessionStorage.clear();
  // Activity: more entries than its first page, so "Load more" shows, and a short second page that ends the list.
  const plain = fake.state.audit.find((entry) => entry.peer_pid == null && !entry.peer_exe_path) ?? fake.state.audit[0];
  if (plain) {
    const older = (i: number) => new Date(Date.UTC(2026, 1, 1) - i * 60_000).toISOString();
    fake.state.audit = [...fake.state.audit, ...Array.from({ length: 120 }, (_, i) => ({ ...plain, ts: older(i), secret_name: `entry-${i}` }))];
  }
  // Health: more findings of one kind than its list shows, so "+N more" shows.
  fake.handle("secret_health_scan", (_, f) => ({
    checked: f.state.secrets.length,
    findings: f.state.secrets.slice(0, 11).map((s) => ({
      secret: s.name,
      detector: "template_gap",
      confidence: "low",
      detail: "",
      fix: { fix: "collect_field", field: "username", field_kind: "text", label: "Username" },
    })),
  }));
  fake.handle("plugin:dialog|open", () => null);
  fake.handle("plugin:dialog|save", () => null);
}

interface Fresh {
  /** The screen's controls, named as `listControls` names them. */
  screen: string[];
  /** Every control of the window: a start that differs here is no fresh start. */
  window: string[];
  /** The screen shown (its `data-screen`). */
  shows: string;
}

/**
 * In the page: the controls a user can reach by Tab in the screen and in the whole window, in
 * reading order, each named by its kind, its label, the row it is in and its place among
 * namesakes. The screen's (or, for the whole window's route, the window's) are kept in the page
 * for `focusControl`. Also notes the fake's state and what the page saved, for `restoreStart`.
 */
function listControls(wholeWindow: boolean): Fresh {
  const selector = 'a[href], button, input:not([type=hidden]), select, textarea, summary, [tabindex], [contenteditable=""], [contenteditable="true"]';
  const reachable = (e: HTMLElement) => {
    if (e.tabIndex < 0 || e.matches(":disabled") || e.closest("[inert], [hidden], dialog:not([open])") !== null) return false;
    const box = e.getBoundingClientRect();
    return (box.width > 0 || box.height > 0) && getComputedStyle(e).visibility !== "hidden";
  };
  // A link to another window hands its address to the system's browser: its Enter leaves the app.
  const leaves = (e: HTMLElement) => e.matches("a[target=_blank]");
  const named = (scope: Element | null) => {
    const elements = [...(scope?.querySelectorAll<HTMLElement>(selector) ?? [])].filter((e) => reachable(e) && !leaves(e));
    const seen = new Map<string, number>();
    const names = elements.map((e) => {
      const label = (e.getAttribute("aria-label") ?? e.getAttribute("title") ?? e.getAttribute("placeholder") ?? e.textContent ?? "").trim().replace(/\s+/g, " ").slice(0, 50);
      const kind = e.getAttribute("role") ?? (e instanceof HTMLInputElement ? `input[${e.type}]` : e.tagName.toLowerCase());
      const row = e.closest("[data-secret], [data-trash-row], [data-field], [data-space], [data-project], li[aria-label]");
      const rowName = row === null ? null : ([...row.attributes].find((a) => a.name.startsWith("data-") || a.name === "aria-label")?.value ?? "");
      const base = `${kind} "${label}"${rowName === null ? "" : ` in ${rowName}`}`;
      const count = (seen.get(base) ?? 0) + 1;
      seen.set(base, count);
      return count === 1 ? base : `${base} #${count}`;
    });
    return { elements, names };
  };
  const region = document.querySelector("[data-screen-region]");
  const screen = named(wholeWindow ? document.body : region);
  const host = window as unknown as { __controls: HTMLElement[]; __start: { state: string; saved: [string, string][] } };
  host.__controls = screen.elements;
  const fake = window.__WENVARA_FAKE__;
  host.__start = { state: JSON.stringify(fake?.state ?? {}), saved: Object.entries(localStorage) };
  return { screen: screen.names, window: named(document.body).names, shows: region?.querySelector("[data-screen]")?.getAttribute("data-screen") ?? "" };
}

/**
 * In the page: back over the entries the last Enter added (the router numbers them) to the route's
 * own entry, the fake's state and what the page saved set back to what `listControls` noted, and
 * the screen drawn anew: away to another screen and back by the browser's Back, so the route is
 * the window's first entry again, as the screens see it. False when the route's entry was left
 * behind or the screen does not come back.
 */
async function backToStart([route, away, shows]: [string, string, string]): Promise<boolean> {
  const until = async (ok: () => boolean) => {
    const end = performance.now() + 5_000;
    while (!ok()) {
      if (performance.now() > end) return false;
      await new Promise((resolve) => requestAnimationFrame(resolve));
    }
    return true;
  };
  const added = () => (history.state as { idx?: number } | null)?.idx ?? 0;
  if (added() > 0) {
    history.go(-added());
    if (!(await until(() => added() === 0))) return false;
  }
  if (location.hash !== `#${route}`) return false;
  const host = window as unknown as { __start: { state: string; saved: [string, string][] } };
  const fake = window.__WENVARA_FAKE__;
  if (fake) {
    Object.assign(fake.state, JSON.parse(host.__start.state));
    fake.clearCalls();
  }
  localStorage.clear();
  for (const [key, value] of host.__start.saved) localStorage.setItem(key, value);
  document.querySelector("[data-screen-region]")?.scrollTo(0, 0);
  window.scrollTo(0, 0);
  const screen = `[data-screen-region] [data-screen='${shows}']`;
  location.hash = away;
  if (!(await until(() => document.querySelector(screen) === null))) return false;
  history.back();
  return until(() => document.querySelector(screen) !== null && document.querySelector("[inert], .animate-pulse") === null);
}

/** In the page: focuses the control of that name on the screen as listed now; false when it has none. */
function focusControl([name, names]: [string, string[]]): boolean {
  const host = window as unknown as { __controls: HTMLElement[]; __pressed?: HTMLElement };
  const control = host.__controls[names.indexOf(name)];
  if (control === undefined) return false;
  control.focus();
  host.__pressed = control;
  return true;
}

/** Where the focus went, from the guard's account of the last key; null when it may stand there. */
async function focusFault(page: Page): Promise<string | null> {
  const deadline = Date.now() + GRACE_MS;
  for (;;) {
    await settled(page);
    const fault = await page.evaluate<string | null>(FOCUS_DROP);
    if (fault === null) return null;
    if (Date.now() > deadline) return fault.replace(/^.* left the focus on /, "");
    await page.waitForTimeout(100);
  }
}

/** Until the first status answer the layout is inert, and a loading screen shows placeholder rows. */
async function ready(page: Page, shows = ""): Promise<void> {
  await page.waitForSelector(`[data-screen='MainLayout'] [data-screen-region] [data-screen${shows === "" ? "" : `='${shows}'`}]`);
  await page.waitForFunction(() => document.querySelector("[inert], .animate-pulse, .lock-overlay") === null);
  await settled(page);
}

const sameList = (a: string[], b: string[]) => a.length === b.length && a.every((name, i) => name === b[i]);

/**
 * Brings the route back as a fresh window shows it: by `backToStart` where it can, else (the
 * Enter left the route's entry, or the window's controls are not those of the fresh window, as
 * when the page keeps what the Enter changed) by loading the page afresh.
 */
class Start {
  private loads = 0;
  constructor(
    private readonly page: Page,
    private readonly url: string,
    private readonly route: string,
    private readonly whole: boolean,
    readonly fresh: Fresh,
  ) {}

  static async of(page: Page, url: string, route: string): Promise<Start> {
    await ready(page);
    const whole = route === WHOLE_WINDOW_ROUTE;
    return new Start(page, url, route, whole, await page.evaluate(listControls, whole));
  }

  /** The screen's controls as listed now, once the route stands as at the start. */
  async again(): Promise<string[]> {
    const { page, route, fresh } = this;
    const away = route === "/approvals" ? "/" : "/approvals";
    if (await page.evaluate(backToStart, [route, away, fresh.shows] as [string, string, string])) {
      await settled(page);
      const listed = await page.evaluate(listControls, this.whole);
      if (sameList(listed.window, fresh.window) && sameList(listed.screen, fresh.screen)) return listed.screen;
    }
    return this.afresh();
  }

  /** The screen's controls once the page is loaded afresh at the route. */
  async afresh(): Promise<string[]> {
    const { page, route, fresh } = this;
    // Another query makes it a new document even when the address's hash is the same.
    await page.goto(`${this.url}/index.html?load=${++this.loads}#${route}`);
    await ready(page, fresh.shows);
    return (await page.evaluate(listControls, this.whole)).screen;
  }
}

/** Controls whose Enter was not judged, with the reason; printed with the faults. */
const skipped: string[] = [];
const faults: string[] = [];

let harness: Harness;
beforeAll(async () => {
  harness = await startHarness();
});
afterAll(async () => {
  console.log(`Enter on every control: ${faults.length} faults\n${faults.sort().join("\n")}\n\nnot judged:\n${skipped.sort().join("\n")}`);
  await harness.close();
});

/** Screens with many controls are pressed in parts, each part in a window of its own, so that no one screen holds up the run. */
const PARTS: Record<string, number> = {
  "/secrets": 4,
  "/health": 4,
  [`/secrets/${encodeURIComponent("mail/password")}`]: 2,
  "/settings#security": 2,
  "/settings#backup": 2,
};

// The screens in most parts first, so the run does not end waiting on one of them.
const CASES = WIDTHS.flatMap((width) =>
  SCREEN_ROUTES.flatMap((route) => {
    const parts = PARTS[route] ?? 1;
    return Array.from({ length: parts }, (_, i) => ({ route, width, part: i + 1, parts }));
  }),
).sort((a, b) => b.parts - a.parts);

describe.concurrent("Enter on every control", () => {
  it.each(CASES)("leaves the focus on a control on $route at $width px (part $part of $parts)", async ({ route, width, part, parts }) => {
    const where = `${route} @ ${width}`;
    const { page } = await harness.open(route, {
      fake: { locked: false, fixture: { revealRequests: [], ...(route === "/approvals" ? {} : { approvals: [] }) } },
      screenChecks: false,
      beforeLoad: async (p) => {
        await p.setViewportSize({ width, height: 860 });
        await p.addInitScript(seedLongLists);
        await p.addInitScript(countOpenCalls);
      },
    });
    const found: string[] = [];
    try {
      const start = await Start.of(page, harness.server.url, route);
      expect(start.fresh.screen.length).toBeGreaterThan(0);
      const mine = [...start.fresh.screen.entries()].filter(([index]) => index % parts === part - 1);
      for (const [turn, [, name]] of mine.entries()) {
        const names = turn === 0 ? start.fresh.screen : await start.again();
        // A window brought back by Back may still be moving in (a tab strip scrolling): loaded afresh, it stands still.
        const focused = (list: string[]) => page.evaluate(focusControl, [name, list] as [string, string[]]);
        if (!(await focused(names)) && !(await focused(await start.afresh()))) {
          found.push(`${where}: ${name} → not on the screen at its start`);
          continue;
        }
        await page.waitForFunction(() => document.activeElement === (window as unknown as { __pressed: Element }).__pressed);
        // The key goes round the harness's check of each key: this journey asks the same rule
        // itself once the page has settled, and notes the answer rather than stopping at it.
        await page.keyboard.down("Enter");
        await page.keyboard.up("Enter");
        const fault = await focusFault(page);
        const dialogs = await page.evaluate(() => (window.__WENVARA_FAKE__?.calls ?? []).filter((c) => c.cmd.startsWith("plugin:dialog|")).length);
        // The shell's file dialog takes the keyboard until it closes: the focus meanwhile is not the page's to place.
        if (dialogs > 0) skipped.push(`${where}: ${name} (opens a file dialog)`);
        else if (fault !== null) found.push(`${where}: ${name} → ${fault}`);
      }
    } finally {
      faults.push(...found);
      await page.close();
    }
    expect(found).toEqual([]);
  }, ROUTE_TIMEOUT_MS);
});
