import type {} from "../src/test/browserFake";
import type { AxeResults } from "axe-core";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import path from "node:path";
import { chromium, type BrowserContext, type Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, expect } from "vitest";
import type { FakeOptions } from "../src/test/fakeBridge";
import { buildFakeScript } from "./fakeScript";
import { startPageServer, type PageServer } from "./server";

export interface PageWindow {
  page: Page;
  /** Policy violations and uncaught errors seen by this window; any one fails a journey. */
  problems: string[];
}

export interface Harness {
  context: BrowserContext;
  server: PageServer;
  /** Opens the page at a hash route in a new window of the shared context. */
  open(route: string, options?: { fake?: FakeOptions; clock?: number; beforeLoad?: (page: Page) => Promise<void> }): Promise<PageWindow>;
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
  const profile = mkdtempSync(path.join(tmpdir(), "wenvara-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: CHROMIUM_ARGS,
  });
  const windows: PageWindow[] = [];

  return {
    context,
    server,
    async open(route, options = {}) {
      const page = await context.newPage();
      const win: PageWindow = { page, problems: [] };
      windows.push(win);
      page.on("pageerror", (error) => win.problems.push(`page error: ${error.message}`));
      page.on("console", (message) => {
        if (message.type() === "error" && /Content Security Policy/i.test(message.text())) {
          win.problems.push(`console: ${message.text()}`);
        }
      });
      await page.addInitScript(recordViolations);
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
      await context.close();
      await server.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

/** Violations recorded inside the page plus the window's own problems. */
export async function problemsOf(win: PageWindow): Promise<string[]> {
  const inPage = await win.page.evaluate(() => (window as unknown as { __policyViolations: string[] }).__policyViolations);
  return [...inPage, ...win.problems];
}

const AXE_SOURCE = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

/**
 * The serious and critical accessibility faults axe-core finds in the window as it stands, one
 * line per rule with the elements it names. The checker runs in a world of its own, created
 * through the debugging protocol: the page's content security policy does not govern it, and it
 * keeps real timers while a journey holds the page's clock paused (in the page's own world axe
 * would wait on that clock for ever). Two rules are left out: text contrast, a property of the
 * theme palette's fixed colours rather than of a screen; and the visible-label-in-name rule,
 * which drops parenthesised text from names, so a navigation link named "Health (1)" with its
 * count drawn beside the label can never satisfy it.
 */
export async function accessibilityFaults(page: Page): Promise<string[]> {
  const session = await page.context().newCDPSession(page);
  try {
    const { frameTree } = await session.send("Page.getFrameTree");
    const { executionContextId: contextId } = await session.send("Page.createIsolatedWorld", { frameId: frameTree.frame.id, worldName: "accessibility" });
    await session.send("Runtime.evaluate", { expression: AXE_SOURCE, contextId });
    const { result, exceptionDetails } = await session.send("Runtime.evaluate", {
      expression: `(${runAxe.toString()})()`,
      contextId,
      awaitPromise: true,
      returnByValue: true,
    });
    if (exceptionDetails) throw new Error(`axe-core failed: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    return result.value as string[];
  } finally {
    await session.detach();
  }
}

async function runAxe(): Promise<string[]> {
  const { axe } = window as unknown as { axe: { run: (context: Document, options: object) => Promise<AxeResults> } };
  const results = await axe.run(document, { resultTypes: ["violations"], rules: { "color-contrast": { enabled: false }, "label-content-name-mismatch": { enabled: false } } });
  return results.violations
    .filter((v) => v.impact === "serious" || v.impact === "critical")
    .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
}

/**
 * One harness for a journey file: started before its first journey and closed after its last.
 * Windows opened through it are checked for problems (and, when asked, accessibility faults)
 * and closed after each journey.
 */
export function journeyHarness(options: { accessibility?: boolean } = {}): { readonly harness: Harness; open: Harness["open"] } {
  let harness: Harness | undefined;
  let opened: PageWindow[] = [];
  beforeAll(async () => {
    harness = await startHarness();
  });
  afterAll(async () => {
    await harness?.close();
  });
  afterEach(async () => {
    for (const win of opened) {
      expect(await problemsOf(win)).toEqual([]);
      // Every screen a journey leaves behind is one assistive technology can use.
      if (options.accessibility && !win.page.isClosed()) expect(await accessibilityFaults(win.page)).toEqual([]);
      await win.page.close();
    }
    opened = [];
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
      const win = await started().open(route, options);
      opened.push(win);
      return win;
    },
  };
}
