// Running script in the program's current window through WebKitWebDriver.
import type { WebDriver } from "selenium-webdriver";
import { WAIT_MS } from "../browser/waits";

export { WAIT_MS } from "../browser/waits";

/** Runs an async function body in the current window: `done` is its last argument. */
export async function inPage<T>(driver: WebDriver, body: string, ...args: unknown[]): Promise<T> {
  const script = `const done = arguments[arguments.length - 1];
    (async () => { ${body} })().then(done, (e) => done({ thrown: String(e) }));`;
  return (await driver.executeAsyncScript(script, ...args)) as T;
}

/** Polls `check` in the current window until it returns true. */
export async function until(driver: WebDriver, check: string, what: string): Promise<void> {
  await driver.wait(async () => (await driver.executeScript(`return Boolean(${check});`)) === true, WAIT_MS, what);
}

/**
 * Focuses the first element `css` matches whose text holds `text`, once it can take the focus: a
 * control can be on the page a moment before it can (under a pane still coming in), and a focus
 * that did not take would send the journey's next key elsewhere.
 */
export async function focusOn(driver: WebDriver, css: string, text = ""): Promise<void> {
  const find = `[...document.querySelectorAll(${JSON.stringify(css)})].find((e) => e.textContent.includes(${JSON.stringify(text)}))`;
  await until(driver, `((e) => { e?.focus(); return e !== undefined && document.activeElement === e; })(${find})`, `the focus on ${css}`);
}
