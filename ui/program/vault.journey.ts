import { By, Key, until as when } from "selenium-webdriver";
import { describe, expect, it } from "vitest";
import { DEMO_PASSPHRASE, FIRST_UNLOCK, inPage, pressKeys, screenshot, until, WAIT_MS, type Program } from "./harness";
import { guardFocus } from "./keys";
import { programForJourneys } from "./journeyFile";

let program: Program;

// Every screen a journey reaches, and the one it ends on, is one assistive technology can use.
programForJourneys((started) => (program = started), { unlocked: false, accessibility: true });

describe("unlocking and Quick Access in the program", () => {
  it("a typed passphrase reaches the daemon as an unlock request and the page shows the vault unlocked", async () => {
    const { driver } = program;
    const input = await driver.wait(when.elementLocated(By.css(".lock-overlay input[type=password]")), WAIT_MS);
    await screenshot(driver, "lock-cover");
    await pressKeys(driver, input, [DEMO_PASSPHRASE, Key.ENTER], FIRST_UNLOCK);
    await until(driver, "!document.querySelector('.lock-overlay')", "the cover gone");
    expect(await driver.executeScript("return document.querySelector('.app-header').hasAttribute('inert');")).toBe(false);
    // The stand-in opens only with its passphrase; its log keeps the member, not the text.
    const unlocks = program.requests().filter((r) => r.method.method === "unlock");
    expect(unlocks.map((r) => r.method.passphrase)).toEqual(["<redacted>"]);
  });

  it("Quick Access Ctrl+Enter on a result opens it in the main window", async () => {
    const { driver } = program;
    const main = await driver.getWindowHandle();
    await inPage(driver, "await window.__WENVARA__.invoke('quick_access_toggle', {});");
    let handles: string[] = [];
    await driver.wait(async () => (handles = await driver.getAllWindowHandles()).length === 2, WAIT_MS, "Quick Access");
    await driver.switchTo().window(handles.find((h) => h !== main) ?? "");
    const search = await driver.wait(when.elementLocated(By.css("input[aria-label='Search secrets']")), WAIT_MS);
    await guardFocus(driver);
    await pressKeys(driver, search, ["stripe-live"]);
    await driver.wait(when.elementLocated(By.css("#quick-access-row-0")), WAIT_MS);
    await screenshot(driver, "quick-access");
    await pressKeys(driver, search, [Key.chord(Key.CONTROL, Key.ENTER)]);
    await until(driver, "document.visibilityState === 'hidden'", "Quick Access hidden");

    await driver.switchTo().window(main);
    await until(driver, "location.hash === '#/secrets/stripe-live-key'", "the secret open in the main window");
  });
});
