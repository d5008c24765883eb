// Keys pressed in the program's window, each checked by the focus guard: no key may leave the
// focus on the page's body unless the journey says why.
import { Key, type WebDriver, type WebElement } from "selenium-webdriver";
import { FOCUS_DROP, FOCUS_EXCUSE, FOCUS_GUARD, KEYS_SEEN } from "../browser/focusGuard";
import { WAIT_MS } from "../browser/waits";

export { FIRST_UNLOCK } from "../browser/focusGuard";

/** Notes each key the current document receives (`go` does this on each load). */
export async function guardFocus(driver: WebDriver): Promise<void> {
  await driver.executeScript(FOCUS_GUARD);
}

/** WebDriver's codes of the named keys, by code, for the messages. */
const KEY_NAMES = new Map<string, string>(Object.entries(Key).map(([name, code]) => [String(code), name]));

async function dropOf(driver: WebDriver): Promise<string | null> {
  return (await driver.executeScript(`return ${FOCUS_DROP};`)) as string | null;
}

/** Waits until the last key has left the focus on an element; fails, naming the key, after a while. */
export async function expectFocusKept(driver: WebDriver, what: string): Promise<void> {
  let drop: string | null = null;
  try {
    await driver.wait(async () => (drop = await dropOf(driver)) === null, WAIT_MS);
  } catch {
    throw new Error(`${what}: ${drop ?? "the focus guard could not be asked"}`);
  }
}

/**
 * Types `keys` into `target` (into the focused element when null) and waits for the focus to land
 * on an element. `allowFocusOnBody` names why this step may leave it on the body.
 */
export async function pressKeys(driver: WebDriver, target: WebElement | null, keys: string[], allowFocusOnBody?: string): Promise<void> {
  const what = keys.map((key) => KEY_NAMES.get(key) ?? key).join(" ");
  const before = await dropOf(driver);
  if (before !== null) throw new Error(`before ${what}: ${before}`);
  const seen = (await driver.executeScript(`return ${KEYS_SEEN};`)) as number;
  if (seen < 0) throw new Error("no focus guard in this page: open it with go()");
  await (target ?? (await driver.switchTo().activeElement())).sendKeys(...keys);
  if ((await driver.executeScript(`return ${KEYS_SEEN};`)) === seen) throw new Error(`the page received none of ${what}`);
  if (allowFocusOnBody !== undefined) {
    await driver.executeScript(FOCUS_EXCUSE);
    return;
  }
  await expectFocusKept(driver, `after ${what}`);
}
