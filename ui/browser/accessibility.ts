// The accessibility check of every screen a journey reaches, shared by the browser journeys
// (Chromium, through its debugging protocol) and the program's journeys (WebKit, through WebDriver).
import type { AxeResults } from "axe-core";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";

/** axe-core itself, evaluated in the window it checks; it defines `window.axe`. */
export const AXE_SOURCE = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

/**
 * Rules left out for some elements, by selector, each with the reason; everywhere else they run.
 * The visible-label-in-name rule drops parenthesised text from names, so a navigation link named
 * "Health (1)", with its count drawn beside the label, can never satisfy it.
 */
export const UNFIT: Record<string, { selector: string; why: string }> = {
  "label-content-name-mismatch": { selector: ".app-nav-item:has(.app-nav-badge)", why: "a navigation link's name carries its count in parentheses" },
};

/**
 * The serious and critical faults axe-core finds in the document as it stands, one line per rule
 * with the elements it names. Runs inside the window, where `window.axe` is defined; `unfit` maps a
 * rule to the selector of the elements it is not asked about. Text contrast is left out: a property
 * of the theme palette's fixed colours rather than of a screen.
 */
export async function screenFaults(unfit: Record<string, string>): Promise<string[]> {
  const { axe } = window as unknown as { axe: { run: (context: Document, options: object) => Promise<AxeResults> } };
  // An element passed over when it fits the selector before the run or after it: a screen that
  // changes while axe-core reads it (a count badge coming or going) is judged as it was read.
  const before = new Map(Object.entries(unfit).map(([rule, selector]) => [rule, new Set(document.querySelectorAll(selector))]));
  const results = await axe.run(document, { resultTypes: ["violations"], elementRef: true, rules: { "color-contrast": { enabled: false } } });
  const passedOver = (rule: string, element: unknown) => {
    const selector = unfit[rule];
    if (!selector || !(element instanceof Element)) return false;
    return before.get(rule)?.has(element) === true || element.matches(selector);
  };
  const lines: string[] = [];
  for (const violation of results.violations) {
    if (violation.impact !== "serious" && violation.impact !== "critical") continue;
    const nodes = violation.nodes.filter((n) => !passedOver(violation.id, n.element));
    if (nodes.length > 0) lines.push(`${violation.id} (${violation.impact}): ${nodes.map((n) => n.target.join(" ")).join(", ")}`);
  }
  return lines;
}

/**
 * Resolves once the document shows a screen (or the error screen) and has not changed for a
 * moment, or after a few seconds of changes: a screen just navigated to has drawn what it loads.
 * Runs inside the window, on timers that no paused page clock holds.
 */
export async function screenDrawn(): Promise<void> {
  const end = Date.now() + 5_000;
  let changed = Date.now();
  const observer = new MutationObserver(() => {
    changed = Date.now();
  });
  observer.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
  try {
    while (Date.now() < end) {
      await new Promise((resolve) => setTimeout(resolve, 50));
      if (document.querySelector("[data-screen], [role=alertdialog]") && Date.now() - changed >= 300) return;
    }
  } finally {
    observer.disconnect();
  }
}

/**
 * Runs in the window from its start (or from when it is installed) and checks with axe-core each
 * screen its route reaches, one after another: as soon as the screen is there, once drawn. Until a
 * screen's check has run, the ways a journey leaves it are held back and let through afterwards: a
 * change of the address's hash (its popstate and hashchange events) and a followed in-page link, so
 * a screen left at once is checked as it was shown. `report` gets each check's lines, led by the
 * route checked. `window.__screenChecks.idle()` resolves once every check so far has run.
 */
export function watchScreens(
  drawn: () => Promise<void>,
  faults: (unfit: Record<string, string>) => Promise<string[]>,
  unfit: Record<string, string>,
  report: (lines: string[]) => void,
): void {
  const host = window as unknown as { __screenChecks?: { idle: () => Promise<void> } };
  if (host.__screenChecks) return;
  let shown: string | null = null;
  // The route the page was last told of. The address changes before its hashchange is sent, and a
  // change of the page in between (a poll) would otherwise check the old screen under the new route.
  let routed = location.hash || "#/";
  let running: Promise<void> = Promise.resolve();
  let pending = 0;
  let held: Event[] = [];
  let replaying = false;
  host.__screenChecks = { idle: () => running };

  const release = () => {
    if (pending > 0 || held.length === 0) return;
    const events = held;
    held = [];
    replaying = true;
    try {
      for (const event of events) window.dispatchEvent(event);
    } finally {
      replaying = false;
    }
  };
  const arrive = () => {
    const at = routed;
    if (held.length > 0 || at === shown || !document.querySelector("[data-screen], [role=alertdialog]")) return;
    shown = at;
    pending += 1;
    running = running.then(async () => {
      try {
        await drawn();
        report((await faults(unfit)).map((line) => `${at} ${line}`));
      } catch (error) {
        report([`${at} ${String(error)}`]);
      } finally {
        pending -= 1;
        release();
      }
    });
  };
  const hold = (event: Event) => {
    if (replaying || pending === 0) {
      routed = (event instanceof HashChangeEvent ? new URL(event.newURL).hash : location.hash) || "#/";
      return;
    }
    event.stopImmediatePropagation();
    held.push(
      event instanceof HashChangeEvent
        ? new HashChangeEvent("hashchange", { oldURL: event.oldURL, newURL: event.newURL })
        : new PopStateEvent("popstate", { state: (event as PopStateEvent).state as unknown }),
    );
  };
  // Capture listeners on the window run before the page's own there.
  window.addEventListener("popstate", hold, { capture: true });
  window.addEventListener("hashchange", hold, { capture: true });
  // A followed in-page link, kept from the page's router, goes by its default: a hash change, held above.
  window.addEventListener(
    "click",
    (event) => {
      const link = event.target instanceof Element ? event.target.closest("a[href^='#']") : null;
      const plain = event.button === 0 && !event.defaultPrevented && !event.ctrlKey && !event.metaKey && !event.shiftKey && !event.altKey;
      if (link !== null && plain && pending > 0) event.stopImmediatePropagation();
    },
    { capture: true },
  );
  new MutationObserver(arrive).observe(document, { subtree: true, childList: true });
  arrive();
}

/** The source that starts `watchScreens` in a window; `report` is the source of the function that takes each check's lines. */
export function watchScript(report: string): string {
  return `(${watchScreens.toString()})(${screenDrawn.toString()}, ${screenFaults.toString()}, ${JSON.stringify(unfitSelectors())}, ${report});`;
}

/**
 * The script that runs the check once in a window, on the document as it stands, to an array of
 * lines, each led by the route the window stood on when axe-core ran.
 */
export function checkScript(): string {
  return `(async () => {
    const at = location.hash || "#/";
    return (await (${screenFaults.toString()})(${JSON.stringify(unfitSelectors())})).map((line) => at + " " + line);
  })()`;
}

function unfitSelectors(): Record<string, string> {
  return Object.fromEntries(Object.entries(UNFIT).map(([rule, { selector }]) => [rule, selector]));
}
