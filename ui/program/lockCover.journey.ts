import { By, Key, type WebDriver } from "selenium-webdriver";
import { beforeAll, describe, expect, it } from "vitest";
import { DEMO_PASSPHRASE, focusOn, go, pressKeys, screenshot, until, type Program } from "./harness";
import { programForJourneys } from "./journeyFile";

// Nothing behind the lock cover takes the focus in the program: Tab and Shift+Tab go round the
// cover's own controls, from several screens, at the window's usual width and at 767 px.
let program: Program;

programForJourneys((started) => (program = started), { lastKey: true, pageFaults: true });

/** Enough presses to go round the cover's few controls several times. */
const PRESSES = 6;

/** Where the focus is when not inside the cover; null inside it. */
const OUTSIDE_COVER = `const active = document.activeElement;
  if (active !== null && active.closest('.lock-overlay') !== null) return null;
  if (active === null || active === document.body) return 'the page body';
  return active.tagName.toLowerCase() + ' "' + (active.getAttribute('aria-label') || (active.textContent || '').trim().slice(0, 40)) + '"';`;

async function escapes(driver: WebDriver, key: string, name: string): Promise<string[]> {
  const found: string[] = [];
  for (let i = 0; i < PRESSES; i += 1) {
    await pressKeys(driver, null, [key]);
    const outside = (await driver.executeScript(OUTSIDE_COVER)) as string | null;
    if (outside !== null) found.push(`${name} #${i + 1}: ${outside}`);
  }
  return found;
}

function journeys() {
  it.each([
    ["#/secrets", "[data-screen='SecretsPage']"],
    ["#/settings#security", "[data-screen='SettingsPage']"],
  ])("keeps Tab and Shift+Tab inside the cover when locked on %s", async (hash, ready) => {
    const { driver } = program;
    await go(driver, hash, ready);
    await pressKeys(driver, null, [Key.TAB, Key.TAB]);
    await pressKeys(driver, null, [Key.chord(Key.CONTROL, "l")]);
    await until(driver, "document.activeElement === document.querySelector('.lock-overlay input[type=password]')", "the focus on the passphrase field");
    const found = [
      ...(await escapes(driver, Key.TAB, "Tab")),
      ...(await escapes(driver, Key.chord(Key.SHIFT, Key.TAB), "Shift+Tab")),
    ];
    // With a letter typed the unlock button takes part too.
    await focusOn(driver, ".lock-overlay input[type=password]");
    await pressKeys(driver, null, ["x"]);
    found.push(...(await escapes(driver, Key.TAB, "Tab")), ...(await escapes(driver, Key.chord(Key.SHIFT, Key.TAB), "Shift+Tab")));
    expect(found).toEqual([]);
    // Unlocks for the next journey.
    await focusOn(driver, ".lock-overlay input[type=password]");
    // The field holds the one letter typed above.
    await pressKeys(driver, null, [Key.END, Key.BACK_SPACE, DEMO_PASSPHRASE, Key.ENTER], "where the focus goes once unlocked is the focus journeys' concern");
    await until(driver, "!document.querySelector('.lock-overlay')", "the cover gone");
  });

  // A control of each region of the window holds the focus when Ctrl+L locks: none may keep it
  // behind the cover, where keys would still reach it. Below 900 px the pane gives way to the
  // secret's own page, so it is tried at the usual width only.
  it.each([
    ["the header", ".app-header button[aria-label='Toggle sidebar']"],
    ["the sidebar", ".app-sidebar a[href='#/activity']"],
    ["the screen", "[data-screen-region] .secret-row-open"],
    ["the pane", "[data-detail-pane] button"],
  ])("takes the focus from %s into the cover on Ctrl+L", async (_region, css) => {
    const { driver } = program;
    await go(driver, "#/secrets", ".secret-row-open");
    if (css.startsWith("[data-detail-pane]")) {
      const wide = (await driver.executeScript("return innerWidth >= 900;")) as boolean;
      if (!wide) return;
      await pressKeys(driver, await driver.findElement(By.css(".secret-row-open")), [Key.ENTER]);
      await until(driver, `document.querySelector(${JSON.stringify(css)})`, "the pane open");
    }
    await focusOn(driver, css);
    await pressKeys(driver, null, [Key.chord(Key.CONTROL, "l")]);
    await until(driver, "document.activeElement?.closest('.lock-overlay')", "the focus inside the cover");
    await pressKeys(driver, null, [DEMO_PASSPHRASE, Key.ENTER], "where the focus goes once unlocked is the focus journeys' concern");
    await until(driver, "!document.querySelector('.lock-overlay')", "the cover gone");
  });

  // The rail's row menu is drawn on a layer of its own, beside the page: locked with the focus in
  // it, it is behind the cover all the same, neither drawn above it nor keeping the focus. A
  // narrow window starts with the sidebar folded: it is opened for this and folded again after.
  it("takes the focus from the rail's row menu into the cover on Ctrl+L", async () => {
    const { driver } = program;
    await go(driver, "#/secrets", "[data-screen='SecretsPage']");
    const toggle = ".app-header button[aria-label='Toggle sidebar']";
    const folded = (await driver.executeScript("return document.querySelector('.app-sidebar[data-collapsed]') !== null;")) as boolean;
    if (folded) await pressKeys(driver, await driver.findElement(By.css(toggle)), [Key.ENTER]);
    await focusOn(driver, ".rail-row[data-has-menu] .rail-row-more");
    await pressKeys(driver, null, [Key.ENTER]);
    await until(driver, "document.querySelector('.rail-menu')", "the menu open");
    await focusOn(driver, ".rail-menu-item");
    await pressKeys(driver, null, [Key.chord(Key.CONTROL, "l")]);
    await until(driver, "document.activeElement?.closest('.lock-overlay')", "the focus inside the cover");
    // The menu closes as the cover comes: nothing of it is left to take a key or a press behind it.
    await until(driver, "!document.querySelector('.rail-menu')", "the menu closed under the cover");
    await screenshot(driver, "lock-cover-over-rail-menu");
    await pressKeys(driver, null, [DEMO_PASSPHRASE, Key.ENTER], "where the focus goes once unlocked is the focus journeys' concern");
    await until(driver, "!document.querySelector('.lock-overlay')", "the cover gone");
    await until(driver, "document.activeElement?.matches('.rail-row-more')", "the focus back on the menu's button");
    await screenshot(driver, "rail-menu-after-unlock");
    if (folded) await pressKeys(driver, await driver.findElement(By.css(toggle)), [Key.ESCAPE, Key.ENTER]);
  });
}

describe("at the window's usual width", () => {
  journeys();
});

describe("at 767 px wide", () => {
  beforeAll(async () => {
    await program.driver.manage().window().setRect({ width: 767, height: 820 });
  });
  journeys();
});
