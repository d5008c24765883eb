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
 * The script that runs the check in a window: waits for the screen when asked, then axe-core, to
 * an array of lines, each led by the route the window stood on when axe-core ran.
 */
export function checkScript(options: { drawn: boolean }): string {
  const unfit = Object.fromEntries(Object.entries(UNFIT).map(([rule, { selector }]) => [rule, selector]));
  return `(async () => {
    ${options.drawn ? `await (${screenDrawn.toString()})();` : ""}
    const at = location.hash || "#/";
    return (await (${screenFaults.toString()})(${JSON.stringify(unfit)})).map((line) => at + " " + line);
  })()`;
}
