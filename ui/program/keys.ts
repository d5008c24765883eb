// Keys and clicks sent to the program's window, each checked by the focus guard
// (browser/focusGuard.ts): after each one the focus stands on a visible control, or where the
// click let it go, unless the journey says why not.
import { Key, WebElement, type WebDriver } from "selenium-webdriver";
import { CLICKS_SEEN, FOCUS_DROP, FOCUS_EXCUSE, FOCUS_GUARD, FOCUS_RECORDED, KEYS_SEEN } from "../browser/focusGuard";
import { WAIT_MS } from "../browser/waits";

export { FIRST_UNLOCK } from "../browser/focusGuard";

/** Notes each key and click the current document receives (`go` does this on each load). */
export async function guardFocus(driver: WebDriver): Promise<void> {
  await driver.executeScript(FOCUS_GUARD);
}

/** WebDriver's codes of the named keys, by code, for the messages. */
const KEY_NAMES = new Map<string, string>(Object.entries(Key).map(([name, code]) => [String(code), name]));

async function dropOf(driver: WebDriver): Promise<string | null> {
  return (await driver.executeScript(`return ${FOCUS_DROP};`)) as string | null;
}

/** Waits until the last key or click has left the focus where it may be; fails, naming it, after a while. */
export async function expectFocusKept(driver: WebDriver, what: string): Promise<void> {
  let drop: string | null = null;
  let recorded: string | null = null;
  try {
    await driver.wait(async () => {
      recorded = (await driver.executeScript(`return ${FOCUS_RECORDED};`)) as string | null;
      // A drop noted as it happened fails at once: waiting can not undo it.
      if (recorded !== null) throw new Error(recorded);
      return (drop = await dropOf(driver)) === null;
    }, WAIT_MS);
  } catch (error) {
    throw new Error(`${what}: ${recorded ?? drop ?? (error instanceof Error ? error.message : "the focus guard could not be asked")}`, { cause: error });
  }
}

const sendKeys = WebElement.prototype.sendKeys;
const clickElement = WebElement.prototype.click;

/**
 * Sends one key or click (`act`) and waits for the page to leave the focus where it may be;
 * `excuse` names why this one may leave it elsewhere. `seenCount` counts what the page received,
 * so an input that never reached it is a fault of the journey, not a pass.
 */
async function guarded(driver: WebDriver, what: string, seenCount: string, act: () => Promise<void>, excuse?: string): Promise<void> {
  const before = await dropOf(driver);
  if (before !== null) throw new Error(`before ${what}: ${before}`);
  const seen = (await driver.executeScript(`return ${seenCount};`)) as number;
  if (seen < 0) throw new Error("no focus guard in this page: open it with go()");
  // The lock cover stops every key on the window before any other listener hears it, the guard's
  // included: keys sent to it are known by what the cover does with them, not by the count.
  const covered = seenCount === KEYS_SEEN && ((await driver.executeScript("return document.querySelector('.lock-overlay') !== null;")) as boolean);
  await act();
  if (!covered && (await driver.executeScript(`return ${seenCount};`)) === seen) throw new Error(`the page received none of ${what}`);
  if (excuse !== undefined) {
    await driver.executeScript(FOCUS_EXCUSE);
    return;
  }
  await expectFocusKept(driver, `after ${what}`);
}

/**
 * Types `keys` into `target` (into the focused element when null) and waits for the focus to land
 * on a control. `allowFocusOnBody` names why this step may leave it elsewhere.
 */
export async function pressKeys(driver: WebDriver, target: WebElement | null, keys: string[], allowFocusOnBody?: string): Promise<void> {
  const what = keys.map((key) => KEY_NAMES.get(key) ?? key).join(" ");
  const element = target ?? (await driver.switchTo().activeElement());
  await guarded(driver, what, KEYS_SEEN, () => sendKeys.apply(element, keys), allowFocusOnBody);
}

/** Clicks `element` and waits for the focus to land on a control or where the click let it go. */
export async function clickChecked(driver: WebDriver, element: WebElement, allowFocusElsewhere?: string): Promise<void> {
  await guarded(driver, "a click", CLICKS_SEEN, () => clickElement.call(element), allowFocusElsewhere);
}

/**
 * Every click and key a journey sends through an element goes through the guard, so a journey gets
 * the check without asking for it.
 */
WebElement.prototype.click = async function (this: WebElement) {
  await clickChecked(this.getDriver(), this);
};
WebElement.prototype.sendKeys = async function (this: WebElement, ...keys: (string | number | Promise<string | number>)[]) {
  const resolved = await Promise.all(keys.map(async (key) => String(await key)));
  await pressKeys(this.getDriver(), this, resolved);
};
