import { describe, expect, it } from "vitest";
import { inPage, until, WAIT_MS, type Program } from "./harness";
import { programForJourneys } from "./journeyFile";

let program: Program;

// Every screen a journey reaches, and the one it ends on, is one assistive technology can use.
programForJourneys((started) => (program = started), { unlocked: false, accessibility: true });

const theme = "document.documentElement.dataset.theme";

describe("the page inside the program", () => {
  it("boots without a policy violation and its status poll reaches the daemon", async () => {
    const { driver } = program;
    // The vault starts locked: the cover offers the passphrase only once the daemon answered.
    await until(driver, "document.querySelector('.lock-overlay input[type=password]')", "the unlock form");
    expect(await driver.getCurrentUrl()).toMatch(/^wenvara:\/\/localhost\/index\.html/);
    await driver.wait(() => program.requests().some((r) => r.method.method === "status"), WAIT_MS, "a status request");
    expect(await driver.executeScript("return window.__testPolicyViolations")).toEqual([]);
  });

  it.each([
    ["the daemon's refusal as an error object", "list_secrets", { scope: null }, "object"],
    ["the bridge's argument check as plain text", "open_secret_in_main", {}, "string"],
    ["an unknown command as plain text", "x", {}, "string"],
  ])("%s arrives at the page as the dispatcher gives it", async (_, command, args, type) => {
    const outcome = await inPage<{ value?: unknown; error?: unknown }>(
      program.driver,
      "return window.__WENVARA__.invoke(arguments[0], arguments[1]).then((value) => ({ value }), (error) => ({ error }));",
      command,
      args,
    );
    const expected: unknown = JSON.parse(program.invoke(command, args));
    expect(typeof expected).toBe(type);
    expect(outcome).toEqual({ error: expected });
  });

  it("a theme set in the main window reaches Quick Access", async () => {
    const { driver } = program;
    const main = await driver.getWindowHandle();
    await inPage(driver, "await window.__WENVARA__.invoke('quick_access_toggle', {});");
    let handles: string[] = [];
    await driver.wait(async () => (handles = await driver.getAllWindowHandles()).length === 2, WAIT_MS, "Quick Access");
    const quick = handles.find((h) => h !== main) ?? "";
    await driver.switchTo().window(quick);
    await until(driver, `${theme} && document.querySelector('[data-screen]')`, "Quick Access themed");
    const wanted = (await driver.executeScript(`return ${theme};`)) === "light" ? "dark" : "light";

    await driver.switchTo().window(main);
    await driver.executeScript("localStorage.setItem('wenvara.theme', arguments[0]);", wanted);
    await driver.switchTo().window(quick);
    await until(driver, `${theme} === ${JSON.stringify(wanted)}`, "Quick Access re-themed");
    expect(await driver.executeScript("return window.__testPolicyViolations")).toEqual([]);
  });
});
