import { Key, type WebDriver } from "selenium-webdriver";
import { beforeAll, describe, expect, it } from "vitest";
import { FOCUSED_CONTROL, MOST_STOPS } from "../browser/tabWalk";
import { focusOn, go, pressKeys, type Program } from "./harness";
import { programForJourneys } from "./journeyFile";

// Shift+Tab reaches every control Tab reaches, in the reverse order, in the program (WebKitGTK)
// on the screens with rows whose controls show only while the row has the focus, at the window's
// usual width and at 767 px, against the stand-in vault.
let program: Program;

programForJourneys((started) => (program = started), { lastKey: true, accessibility: true });

const SCREENS: [string, string][] = [
  ["#/secrets", "[data-screen='SecretsPage'] [data-secret]"],
  ["#/settings#trash", "[data-screen='SettingsPage']"],
];

/**
 * Each key of a walk waits for the page at most WAIT_MS and a walk stops after MOST_STOPS keys, so
 * it cannot hang; on a busy machine its hundreds of round trips to the window can outlast the
 * usual test timeout, which would fail a walk that is only slow.
 */
const WALK_TIMEOUT_MS = 600_000;

/** Where the walk leaves the page: the body has the focus, and no key can be sent on from there. */
const LEFT = "the walk ends where the key leaves the page";

/**
 * The controls one key reaches one after another from the focused control (that control first),
 * until the key comes round to where the walk started or leaves the page. The walk's last control
 * stays noted as `window.__walkLast`.
 */
async function walk(driver: WebDriver, keys: string[]): Promise<string[]> {
  const stops = [(await driver.executeScript(`window.__walkFirst = document.activeElement; return ${FOCUSED_CONTROL};`)) as string];
  for (let i = 0; i < MOST_STOPS; i++) {
    await driver.executeScript("window.__walkLast = document.activeElement;");
    await pressKeys(driver, null, keys, LEFT);
    // A key that left the page leaves the focus on the body, or where it was as the window lost it.
    const [at, round, still] = (await driver.executeScript(
      `return [${FOCUSED_CONTROL}, document.activeElement === window.__walkFirst, document.activeElement === window.__walkLast];`,
    )) as [string | null, boolean, boolean];
    if (at === null || round || still) return stops;
    stops.push(at);
  }
  throw new Error(`the walk went past ${MOST_STOPS} controls without coming round`);
}

function walks(width: string) {
  it.each(SCREENS)(`at ${width}, Shift+Tab reaches what Tab reaches on %s, the other way round`, async (hash, ready) => {
    const { driver } = program;
    await go(driver, hash, ready);
    await focusOn(driver, "header button");
    const forward = await walk(driver, [Key.TAB]);
    await driver.executeScript("window.__walkLast.focus();");
    const backward = await walk(driver, [Key.SHIFT, Key.TAB]);
    expect(forward.length).toBeGreaterThan(3);
    // Back from the last control Tab reached, to the first.
    expect(backward.slice(0, forward.length)).toEqual([...forward].reverse());
  }, WALK_TIMEOUT_MS);
}

describe("at the window's usual width", () => {
  walks("the usual width");
});

describe("at 767 px wide", () => {
  beforeAll(async () => {
    await program.driver.manage().window().setRect({ width: 767, height: 820 });
  });
  walks("767 px");
});
