// The page's long lists in Chromium, on the built page with the fake bridge, at 500 and 5,000
// secrets: the time from the route's change to its rows laid out, and of one change a user makes
// to one row (its click handled and the page laid out again).
import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, it } from "vitest";
import type { FakeOptions } from "../src/test/fakeBridge";
import type { AuditEntry } from "../src/lib/types";
import { fixtureSecrets } from "./fixtureSecrets";
import { startPageBrowser, type PageBrowser } from "./pageBrowser";

const sizes = [500, 5_000];

interface ListScreen {
  name: string;
  route: string;
  /** Pressed once the route shows; the rows are timed from this press. */
  open?: string[];
  rows: string;
  /** A control of the third row, pressed as the one change. */
  change?: string;
  /** Answers the fake gives for this screen, in the page before it loads. */
  prepare?: () => void;
}

const screens: ListScreen[] = [
  { name: "Secrets list", route: "/secrets", rows: "[data-secret]", change: "[data-secret]" },
  { name: "Trash (every secret trashed)", route: "/settings#trash", rows: "[data-trash-row]", change: "[data-trash-action=purge]" },
  { name: "Activity (an entry per secret)", route: "/activity", rows: "[data-testid=audit-row]" },
  {
    name: "Health findings (one per secret)",
    route: "/health",
    rows: "[data-detector] li",
    prepare: () => {
      window.__WENVARA_FAKE__?.handle("secret_health_scan", (_, f) => ({
        checked: f.state.secrets.length,
        findings: f.state.secrets.map((s, i) => ({
          secret: s.name,
          detector: ["orphan_pair", "kind_mismatch", "template_gap"][i % 3],
          confidence: i % 2 ? "high" : "low",
          detail: "",
          fix: { fix: "retype", to: "login" },
        })),
      }));
    },
  },
  {
    name: "Space editor's member picker",
    route: "/secrets",
    open: ["button[aria-label='New Space']"],
    rows: "[data-testid=space-include-list] input[type=checkbox]",
    change: "[data-testid=space-include-list] input[type=checkbox]",
  },
];

function auditEntry(i: number, name: string): AuditEntry {
  return {
    ts: new Date(Date.UTC(2026, 2, 10) - i * 60_000).toISOString(),
    tool: ["resolve", "reveal", "list", "unlock"][i % 4] ?? "list",
    secret_name: name,
    destination: null,
    actor: i % 2 ? "agent:claude" : "ui",
    outcome: i % 17 === 0 ? "denied" : "ok",
    peer_pid: null,
    peer_exe_path: null,
    peer_exe_sha256: null,
  };
}

function vault(count: number): FakeOptions {
  const secrets = fixtureSecrets(count).map((s) => ({ ...s, deleted_at: null }));
  return {
    locked: false,
    fixture: {
      secrets,
      deleted: secrets.map((s) => ({ ...s, deleted_at: "2026-03-01T00:00:00Z", purge_after: "2026-03-31T00:00:00Z" })),
      audit: secrets.map((s, i) => auditEntry(i, s.name)),
      approvals: [],
      revealRequests: [],
    },
  };
}

/** Runs `act` in the page and waits until `rows` shows; the time until then, laid out, and the rows shown. */
async function timed(page: Page, act: () => Promise<void>, rows: string): Promise<{ ms: number; rows: number }> {
  await page.evaluate((selector) => {
    const w = window as unknown as { __drawn: Promise<{ ms: number; rows: number }>; __start: number };
    w.__drawn = new Promise((resolve) => {
      const check = () => {
        const found = document.querySelectorAll(selector).length;
        if (found === 0) return false;
        document.body.getBoundingClientRect();
        resolve({ ms: performance.now() - w.__start, rows: found });
        return true;
      };
      const observer = new MutationObserver(() => {
        if (check()) observer.disconnect();
      });
      observer.observe(document.body, { childList: true, subtree: true });
    });
  }, rows);
  await page.evaluate(() => {
    (window as unknown as { __start: number }).__start = performance.now();
  });
  await act();
  return page.evaluate(() => (window as unknown as { __drawn: Promise<{ ms: number; rows: number }> }).__drawn);
}

/** The median time of a click on the third `selector`, handled and laid out, over five clicks of alternate rows. */
async function changeMs(page: Page, selector: string): Promise<number> {
  return page.evaluate(async (target) => {
    const times: number[] = [];
    for (let i = 0; i < 5; i++) {
      const element = document.querySelectorAll<HTMLElement>(target)[2 + (i % 2)];
      if (!element) return Number.NaN;
      const start = performance.now();
      element.click();
      // The page draws a click's change in a microtask after the event.
      for (let m = 0; m < 3; m++) await Promise.resolve();
      document.body.getBoundingClientRect();
      times.push(performance.now() - start);
    }
    return times.sort((a, b) => a - b)[2] ?? Number.NaN;
  }, selector);
}

let browser: PageBrowser;
beforeAll(async () => {
  browser = await startPageBrowser();
});
afterAll(async () => {
  await browser.close();
});

for (const screen of screens) {
  it(`${screen.name} at ${sizes.join(" and ")} secrets`, { timeout: 300_000 }, async () => {
    const cells: string[] = [];
    for (const count of sizes) {
      // Opened on the status page: the lists are measured from the route's change.
      const page = await browser.open("/status", vault(count), screen.prepare ? { script: screen.prepare, arg: "" } : undefined);
      try {
        await page.waitForSelector("[data-screen]", { state: "attached" });
        const go = () =>
          page.evaluate((route) => {
            window.location.hash = `#${route}`;
          }, screen.route);
        let draw: { ms: number; rows: number };
        const last = screen.open?.[screen.open.length - 1];
        if (last !== undefined) {
          await go();
          await page.waitForSelector(last);
          draw = await timed(page, () => page.click(last), screen.rows);
        } else {
          draw = await timed(page, go, screen.rows);
        }
        const change = screen.change ? await changeMs(page, screen.change) : Number.NaN;
        cells.push(`${count}: first draw ${draw.ms.toFixed(0)} ms, one change ${Number.isNaN(change) ? "-" : `${change.toFixed(1)} ms`}, ${draw.rows} rows`);
      } finally {
        await page.close();
      }
    }
    console.log(`${screen.name} (Chromium, built page, fake bridge; one change: median of 5 clicks)\n  ${cells.join("\n  ")}`);
  });
}
