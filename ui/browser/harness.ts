import type {} from "../src/test/browserFake";
import { mkdtempSync, rmSync } from "node:fs";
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

/**
 * One harness for a journey file: started before its first journey and closed after its last.
 * Windows opened through it are checked for problems and closed after each journey.
 */
export function journeyHarness(): { readonly harness: Harness; open: Harness["open"] } {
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
