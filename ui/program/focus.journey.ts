import { By, Key, type WebDriver } from "selenium-webdriver";
import { beforeAll, describe, expect, it } from "vitest";
import { byText, click, DEMO_PASSPHRASE, focusOn, go, look, pressKeys, screenshot, until, WAIT_MS, type Program } from "./harness";
import { SET_VISIBILITY } from "../browser/visibility";
import { programForJourneys } from "./journeyFile";

// Where the focus goes in the program when the element that held it goes away, at the window's
// usual width and at 767 px, against the stand-in vault.
let program: Program;

programForJourneys((started) => (program = started), { lastKey: true, accessibility: true, pageFaults: true });

const SECRET = "shared-team-login";
const line = "[data-field='username']";
const menu = `${line} [aria-label='More actions']`;
const focusIs = (css: string) => `document.activeElement === document.querySelector(${JSON.stringify(css)})`;


/** The workspace with the secret's pane open and the menu of its username line focused. */
async function openPane(driver: WebDriver) {
  await go(driver, "#/secrets", `[data-secret='${SECRET}']`);
  await click(driver, await driver.findElement(By.css(`[data-secret='${SECRET}'] .secret-row-body`)));
  await until(driver, `document.querySelector("[data-detail-pane] ${menu}")`, "the detail pane");
  await focusOn(driver, menu);
}

/** The secret's username line with its menu focused: in the workspace's pane where the window is
 * wide enough to show it, else on the secret's page. */
async function openLine(driver: WebDriver, width: "wide" | "narrow") {
  if (width === "wide") {
    await openPane(driver);
    return;
  }
  await go(driver, `#/secrets/${SECRET}`, menu);
  await focusOn(driver, menu);
}

/** Opens the focused line menu and picks an item, by keyboard. */
async function choose(driver: WebDriver, item: string) {
  await pressKeys(driver, null, [Key.ENTER]);
  await focusOn(driver, `${line} [role=menuitem]:nth-child(${item === "Large type" ? 2 : 1})`);
  await pressKeys(driver, null, [Key.ENTER]);
}

/** The page told its window was hidden or shown, as the window's visibility change tells it. */
async function setVisibility(driver: WebDriver, state: "hidden" | "visible") {
  await driver.executeScript(`(${SET_VISIBILITY})(arguments[0]);`, state);
}

function journeys(width: "wide" | "narrow") {
  const shot = (name: string) => screenshot(program.driver, `${width === "narrow" ? "narrow-" : ""}focus-${name}`);

  // Below 900 px the workspace shows no pane.
  it.runIf(width === "wide")("Escape closing the detail pane gives the focus to the row the pane belonged to", async () => {
    const { driver } = program;
    await openPane(driver);
    await shot("pane-open");
    await pressKeys(driver, null, [Key.ESCAPE]);
    await until(driver, `!document.querySelector('[data-detail-pane]') && ${focusIs(`[data-secret='${SECRET}'] .secret-row-open`)}`, "the focus on the row");
    await shot("pane-closed");
  });

  it("locking with large type open gives the focus to the passphrase field, and unlocking back to the line", async () => {
    const { driver } = program;
    await openLine(driver, width);
    await choose(driver, "Large type");
    await until(driver, "document.querySelector('dialog[open] [data-large-type]')", "large type");
    await pressKeys(driver, null, [Key.chord(Key.CONTROL, "l")]);
    await until(driver, `!document.querySelector('dialog[open]') && ${focusIs(".lock-overlay input[type=password]")}`, "the focus on the passphrase field");
    await shot("locked-over-large-type");
    await pressKeys(driver, null, [DEMO_PASSPHRASE, Key.ENTER]);
    await until(driver, `!document.querySelector('.lock-overlay') && ${focusIs(menu)}`, "the focus back on the line's menu button");
  });

  it.each([
    ["a value shown on its line", "Reveal on screen", `${line} [data-revealed]`],
    ["a value in large type", "Large type", "dialog[open] [data-large-type]"],
  ])("hiding and showing the window with %s gives the focus back to the line's menu button", async (_, item, shown) => {
    const { driver } = program;
    await openLine(driver, width);
    await choose(driver, item);
    await until(driver, `document.querySelector(${JSON.stringify(shown)})`, "the value shown");
    await setVisibility(driver, "hidden");
    await until(driver, `!document.querySelector(${JSON.stringify(shown)})`, "the value gone");
    expect(await driver.executeScript("return document.activeElement?.closest('[inert]') ?? null;")).toBeNull();
    await setVisibility(driver, "visible");
    await until(driver, `!document.querySelector('.lock-overlay') && ${focusIs(menu)}`, "the focus back on the line's menu button");
  });

  it("Restore and Purge by keyboard give the focus to the next row's control, else the previous row's, else the Trash's Refresh", async () => {
    const { driver } = program;
    const trashed = width === "wide" ? ["old-ftp-password", "router-admin", "smtp_user"] : ["status-page-admin", "ci-runner-account", "feature-flags-salt"];
    for (const name of trashed) {
      program.invoke("soft_delete_secret", { name });
    }
    await go(driver, "#/settings#trash", "[data-trash-row]");
    const rowNames = () => driver.executeScript("return [...document.querySelectorAll('[data-trash-row]')].map((r) => r.dataset.trashRow);") as Promise<string[]>;
    const control = (name: string, action: string) => `[data-trash-row='${name}'] [data-trash-action='${action}']`;
    const [first = "", second = ""] = await rowNames();
    await shot("trash");

    await focusOn(driver, control(first, "restore"));
    await pressKeys(driver, null, [Key.ENTER]);
    await until(driver, `!document.querySelector("[data-trash-row='${first}']") && ${focusIs(control(second, "restore"))}`, "the focus on the next row's Restore");

    const rows = await rowNames();
    const last = rows.at(-1) ?? "";
    const before = rows.at(-2) ?? "";
    await focusOn(driver, control(last, "purge"));
    await pressKeys(driver, null, [Key.ENTER]);
    await pressKeys(driver, null, [last, Key.TAB]);
    await pressKeys(driver, null, [Key.ENTER]);
    await until(driver, `!document.querySelector("[data-trash-row='${last}']") && ${focusIs(control(before, "purge"))}`, "the focus on the previous row's Purge now");
    await shot("trash-purged");

    // Restore after Restore, the focus going down the list, until the list is empty.
    await focusOn(driver, control((await rowNames())[0] ?? "", "restore"));
    for (let left = (await rowNames()).length; left > 0; left--) {
      await pressKeys(driver, null, [Key.ENTER]);
      await until(driver, `document.querySelectorAll('[data-trash-row]').length === ${left - 1}`, "a row restored");
    }
    await byText(driver, "[data-trash-list]", "Trash is empty.");
    await until(driver, focusIs("[data-screen='TrashTab'] header button"), "the focus on the Trash's Refresh");
    expect((await look(driver, "[data-trash-list]"))?.visible).toBe(true);
    await shot("trash-empty");
  });
}

/** The focused element named by its screen and its label or text, so a control drawn again still counts as the same. */
const FOCUSED = `const active = document.activeElement;
  if (active === null || active === document.body) return 'the page body';
  const where = active.closest('[data-screen]')?.getAttribute('data-screen') ?? (active.closest('nav') ? 'nav' : 'elsewhere');
  return where + ': ' + (active.getAttribute('aria-label') || (active.textContent || '').trim().slice(0, 40));`;
const focused = (driver: WebDriver) => driver.executeScript(FOCUSED) as Promise<string>;

/** What stands around an inner layer: the active secret's pane or the secret's page, and the open dialogs. */
const AROUND = `return JSON.stringify({
  pane: document.querySelector('[data-detail-pane]')?.getAttribute('data-detail-pane') ?? null,
  page: document.querySelector("[data-screen='SecretDetailPage']") !== null,
  dialogs: document.querySelectorAll('dialog[open]').length,
});`;
const around = (driver: WebDriver) => driver.executeScript(AROUND) as Promise<string>;

/** Where a keyboard user may stand when the cover comes, and whether a Tab about the cover comes before the unlock. */
const STARTS = [
  { what: "Refresh", hash: "#/secrets", control: "[data-screen='SecretsPage'] .secrets-hero button", text: "Refresh", tabAbout: false },
  { what: "a sidebar link", hash: "#/secrets", control: "nav.app-sidebar a[href='#/activity']", text: "", tabAbout: true },
  { what: "a Settings tab", hash: "#/settings", control: "[role=tablist] [role=tab]:nth-child(2)", text: "", tabAbout: false },
];

function keyJourneys(width: "wide" | "narrow") {
  it.each(STARTS)("locking and unlocking from $what gives the focus back to it", async ({ hash, control, text, tabAbout }) => {
    const { driver } = program;
    await go(driver, hash, control);
    await focusOn(driver, control, text);
    const before = await focused(driver);
    expect(before).not.toBe("the page body");
    await pressKeys(driver, null, [Key.chord(Key.CONTROL, "l")]);
    await until(driver, focusIs(".lock-overlay input[type=password]"), "the focus on the passphrase field");
    await pressKeys(driver, null, [DEMO_PASSPHRASE]);
    if (tabAbout) {
      await pressKeys(driver, null, [Key.TAB]);
      expect(await driver.executeScript("return document.activeElement?.closest('.lock-overlay') !== null;")).toBe(true);
      await pressKeys(driver, null, [Key.chord(Key.SHIFT, Key.TAB)]);
      await until(driver, focusIs(".lock-overlay input[type=password]"), "the focus back on the passphrase field");
    }
    await pressKeys(driver, null, [Key.ENTER]);
    await until(driver, "!document.querySelector('.lock-overlay')", "the cover gone");
    await driver.wait(async () => (await focused(driver)) === before, WAIT_MS, `the focus back on ${before}`);
  });

  // The filter sits beside the list, which at 767 px has no pane behind it to close.
  it.runIf(width === "wide")("Escape in the filter popover closes the popover only, not the pane behind it", async () => {
    const { driver } = program;
    await openPane(driver);
    await focusOn(driver, ".secrets-filter > button");
    await pressKeys(driver, null, [Key.ENTER]);
    await until(driver, "document.querySelector('.secrets-filter-pop')", "the filter popover");
    await pressKeys(driver, null, [Key.TAB]);
    const before = await around(driver);
    await pressKeys(driver, null, [Key.ARROW_DOWN]);
    expect(await around(driver)).toBe(before);
    await pressKeys(driver, null, [Key.ESCAPE]);
    await until(driver, "!document.querySelector('.secrets-filter-pop')", "the popover closed");
    expect(await around(driver)).toBe(before);
  });

  it.runIf(width === "narrow")("Enter on a row opens the secret's page with the focus on it, and Back to Secrets the list with the focus on it", async () => {
    const { driver } = program;
    await go(driver, "#/secrets", `[data-secret='${SECRET}']`);
    await focusOn(driver, `[data-secret='${SECRET}'] .secret-row-open`);
    await pressKeys(driver, null, [Key.ENTER]);
    await until(driver, "document.querySelector(\"[data-screen='SecretDetailPage']\")", "the secret's page");
    await driver.wait(async () => (await focused(driver)) === "SecretDetailPage: Back to Secrets", WAIT_MS, "the focus on Back to Secrets");
    await pressKeys(driver, null, [Key.ENTER]);
    await until(driver, "document.querySelector(\"[data-screen='SecretsPage']\")", "the list");
    await driver.wait(async () => (await focused(driver)).startsWith("SecretsPage:"), WAIT_MS, "the focus on the list's screen");
  });
}

describe("at the window's usual width", () => {
  journeys("wide");
  keyJourneys("wide");
});

describe("at 767 px wide", () => {
  beforeAll(async () => {
    await program.driver.manage().window().setRect({ width: 767, height: 820 });
  });
  journeys("narrow");
  keyJourneys("narrow");
});
