import { AsyncLocalStorage } from "node:async_hooks";
import type {} from "../src/test/browserFake";
import { chromium, type BrowserContext, type Page } from "playwright-core";
import { afterAll, aroundEach, beforeAll, expect } from "vitest";
import type { FakeOptions, Gate } from "../src/test/fakeBridge";
import { AXE_SOURCE, checkScript, watchScript } from "./accessibility";
import { buildFakeScript } from "./fakeScript";
import { expectFocusKept, FOCUS_GUARD, guardKeys } from "./focusGuard";
import { startPageServer, type PageServer } from "./server";
import { WAIT_MS } from "./waits";

declare global {
  interface Window {
    __heldStatus?: Gate;
  }
}

export interface PageWindow {
  page: Page;
  /** Policy violations and uncaught errors seen by this window; any one fails a journey. */
  problems: string[];
  /** Resolves once the checks of the screens the window reached so far have run. */
  screensChecked(): Promise<void>;
  /** What those checks found, each line led by the route it was found at. */
  screenFaults: string[];
}

export interface Harness {
  /** A context of the harness's browser for a journey that makes pages of its own; no window `open` makes is in it. */
  context: BrowserContext;
  server: PageServer;
  /**
   * Opens the page at a hash route in a new window with a browser context of its own (storage,
   * cookies, clock), so what one journey stores or clears never reaches a window beside it or one
   * opened later. `beside` opens it in that window's context instead, sharing its storage as the
   * program's windows share theirs. `screenChecks: false` leaves out the accessibility check of
   * each screen reached, for a journey that reloads a screen many times over to ask one thing of it.
   */
  open(
    route: string,
    options?: { fake?: FakeOptions; clock?: number; beforeLoad?: (page: Page) => Promise<void>; screenChecks?: boolean; beside?: PageWindow },
  ): Promise<PageWindow>;
  close(): Promise<void>;
}

const CHROMIUM_ARGS = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

function recordViolations() {
  const seen: string[] = [];
  Object.defineProperty(window, "__policyViolations", { value: seen });
  document.addEventListener("securitypolicyviolation", (event) => {
    seen.push(`${event.violatedDirective} ${event.blockedURI}`);
  });
}

export async function startHarness(): Promise<Harness> {
  const [server, fakeScript] = await Promise.all([startPageServer(), buildFakeScript()]);
  // One browser for the harness; each window's context is a fresh, in-memory profile.
  const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true, args: CHROMIUM_ARGS });
  const newContext = async () => {
    const made = await browser.newContext();
    // Every wait and action of the journeys' windows has the one bound of browser/waits.ts.
    made.setDefaultTimeout(WAIT_MS);
    return made;
  };
  const context = await newContext();
  const windows: PageWindow[] = [];

  return {
    context,
    server,
    async open(route, options = {}) {
      const own = options.beside?.page.context() ?? (await newContext());
      const page = await own.newPage();
      // The context goes with the last window in it.
      page.once("close", () => {
        if (own.pages().length === 0) void own.close().catch(() => undefined);
      });
      const win: PageWindow = { page, problems: [], screenFaults: [], screensChecked: async () => undefined };
      windows.push(win);
      if (options.screenChecks !== false) await watchEveryScreen(win);
      page.on("pageerror", (error) => win.problems.push(`page error: ${error.message}`));
      page.on("console", (message) => {
        if (message.type() === "error" && /Content Security Policy/i.test(message.text())) {
          win.problems.push(`console: ${message.text()}`);
        }
      });
      await page.addInitScript(recordViolations);
      // No key a journey presses may leave the focus on the page's body.
      await page.addInitScript({ content: FOCUS_GUARD });
      guardKeys(page);
      await page.addInitScript((fake) => {
        window.__WENVARA_FAKE_OPTIONS__ = fake;
      }, options.fake ?? {});
      await page.addInitScript({ content: fakeScript });
      if (options.clock !== undefined) await page.clock.install({ time: options.clock });
      await options.beforeLoad?.(page);
      await page.goto(`${server.url}/index.html#${route}`);
      await page.waitForSelector("[data-screen], [role=alertdialog]", { state: "attached" });
      return win;
    },
    async close() {
      await browser.close();
      await server.close();
    },
  };
}

/** Violations recorded inside the page plus the window's own problems. */
export async function problemsOf(win: PageWindow): Promise<string[]> {
  const inPage = await win.page.evaluate(() => (window as unknown as { __policyViolations: string[] }).__policyViolations);
  return [...inPage, ...win.problems];
}

/** The isolated world the screen checks run in, and the function through which they report. */
const WORLD = "screen-checks";
const REPORT = "__reportScreenFaults";

/** A check cut short because the window closed or its document was replaced: the next document is checked on its own. */
const GONE = /Target (page, context or browser )?(has been )?closed|Session closed|navigated or closed|Execution context was destroyed|Cannot find context|No frame/i;

/**
 * Checks every screen the window reaches, from the start of each document it loads (see
 * `watchScreens`). The checks run in a world of their own, created through the debugging protocol:
 * the page's content security policy does not govern it, and it keeps real timers while a journey
 * holds the page's clock paused (in the page's own world axe would wait on that clock for ever).
 */
async function watchEveryScreen(win: PageWindow): Promise<void> {
  const session = await win.page.context().newCDPSession(win.page);
  let world: number | undefined;
  session.on("Runtime.executionContextCreated", ({ context }) => {
    if (context.name === WORLD) world = context.id;
  });
  session.on("Runtime.bindingCalled", ({ name, payload }) => {
    if (name === REPORT) win.screenFaults.push(...(JSON.parse(payload) as string[]));
  });
  await session.send("Page.enable");
  await session.send("Runtime.enable");
  await session.send("Runtime.addBinding", { name: REPORT, executionContextName: WORLD });
  await session.send("Page.addScriptToEvaluateOnNewDocument", {
    source: `${AXE_SOURCE};\n${watchScript(`(lines) => ${REPORT}(JSON.stringify(lines))`)}`,
    worldName: WORLD,
  });
  win.screensChecked = async () => {
    if (win.page.isClosed() || world === undefined) return;
    try {
      const { exceptionDetails } = await session.send("Runtime.evaluate", { expression: "window.__screenChecks?.idle()", contextId: world, awaitPromise: true });
      if (exceptionDetails) win.screenFaults.push(`the screen checks failed: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    } catch (error) {
      if (!win.page.isClosed() && !GONE.test(String(error))) throw error;
    }
  };
}

/**
 * The serious and critical accessibility faults axe-core finds in the window as it stands, one line
 * per rule with the elements it names, run in a world of its own as the screen checks are.
 */
export async function accessibilityFaults(page: Page): Promise<string[]> {
  const session = await page.context().newCDPSession(page);
  try {
    const { frameTree } = await session.send("Page.getFrameTree");
    const { executionContextId: contextId } = await session.send("Page.createIsolatedWorld", { frameId: frameTree.frame.id, worldName: "accessibility" });
    await session.send("Runtime.evaluate", { expression: AXE_SOURCE, contextId });
    const { result, exceptionDetails } = await session.send("Runtime.evaluate", {
      expression: checkScript(),
      contextId,
      awaitPromise: true,
      returnByValue: true,
    });
    if (exceptionDetails) throw new Error(`axe-core failed: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    return result.value as string[];
  } finally {
    await session.detach().catch(() => undefined);
  }
}

/** Waits for the checks of the screens the window has reached so far. */
export async function screensChecked(win: PageWindow): Promise<void> {
  await win.screensChecked();
}

/**
 * The accessibility faults of a window: those of every screen it was navigated to, then those of
 * the screen it stands on now, dialogs included ("now").
 */
export async function accessibilityOf(win: PageWindow): Promise<string[]> {
  await screensChecked(win);
  const now = win.page.isClosed() ? [] : (await accessibilityFaults(win.page)).map((fault) => `now ${fault}`);
  // A screen reached twice over (a route written again) reports its faults once.
  return [...new Set([...win.screenFaults, ...now])];
}

/**
 * Runs `check` on each of a journey's windows, then closes them all, even when a check fails, so
 * no later journey sees them.
 */
export async function checkThenClose(windows: PageWindow[], check: (win: PageWindow) => Promise<void>): Promise<void> {
  try {
    for (const win of windows) await check(win);
  } finally {
    for (const win of windows) await win.page.close().catch(() => undefined);
  }
}

/**
 * One harness for a journey file: started before its first journey and closed after its last.
 * Windows opened through it are checked for problems and accessibility faults and closed after
 * the journey that opened them. Journeys run side by side, so each one's windows are its own:
 * a journey that ends checks and closes only those it opened, never a window another still uses.
 */
export function journeyHarness(): { readonly harness: Harness; open: Harness["open"] } {
  let harness: Harness | undefined;
  // The windows of the journey whose steps are running, carried with its awaits.
  const journeyWindows = new AsyncLocalStorage<PageWindow[]>();
  beforeAll(async () => {
    harness = await startHarness();
  });
  afterAll(async () => {
    await harness?.close();
  });
  aroundEach(async (runJourney) => {
    const windows: PageWindow[] = [];
    await journeyWindows.run(windows, runJourney);
    await checkThenClose(windows, async (win) => {
      expect(await problemsOf(win)).toEqual([]);
      await expectFocusKept(win.page, "the journey's last key");
      // Every screen a journey reaches, and the one it leaves behind, is one assistive technology can use.
      expect(await accessibilityOf(win)).toEqual([]);
    });
  });
  const started = (): Harness => {
    if (!harness) throw new Error("the journey harness has not started");
    return harness;
  };
  return {
    get harness() {
      return started();
    },
    async open(route, options) {
      const windows = journeyWindows.getStore();
      if (!windows) throw new Error("a journey window is opened outside a journey");
      const win = await started().open(route, options);
      windows.push(win);
      return win;
    },
  };
}

/** Pauses the page's clock a moment ahead of its own time, which runs on while we ask for it. */
export async function stopClock(page: Page) {
  for (;;) {
    const now = await page.evaluate(() => Date.now());
    try {
      await page.clock.pauseAt(now + 1_000);
      return;
    } catch (error) {
      if (!/to the past/.test(String(error))) throw error;
    }
  }
}

/**
 * Holds the answers of the stand-in's status poll until the returned function lets them go: a
 * journey that locks the stand-in can then act on the screen before the lock cover comes over it.
 */
export async function holdStatusPoll(page: Page): Promise<() => Promise<void>> {
  await page.evaluate(() => {
    window.__heldStatus = window.__WENVARA_FAKE__?.gate("vault_status");
  });
  return async () => {
    await page.evaluate(() => window.__heldStatus?.close());
  };
}

/**
 * Waits until the page listens for the shell's `event` through the fake bridge: one emitted
 * before would be lost, as the shell's events are to a page not listening yet.
 */
export async function listening(page: Page, event: string): Promise<void> {
  await page.waitForFunction((name) => (window.__WENVARA_FAKE__?.listenerCount(name) ?? 0) > 0, event);
}
