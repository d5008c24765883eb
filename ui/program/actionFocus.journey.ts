import path from "node:path";
import { fileURLToPath } from "node:url";
import { By, Key } from "selenium-webdriver";
import { beforeAll, describe, it } from "vitest";
import { byText, focusOn, go, listening, pressKeys, until, type Program } from "./harness";
import { programForJourneys } from "./journeyFile";

// The actions that left the focus on the body in the real program, by keys only, at the window's
// usual width and at 767 px. The harness checks after each key that the focus stands on a visible
// control; these journeys say which one each action leads to.
let program: Program;

const CONFORMANCE = process.env.WENVARA_CONFORMANCE_DIR || fileURLToPath(new URL("../../../shared/conformance/", import.meta.url));
const EXPORT = path.join(CONFORMANCE, "real-exports", "bitwarden_export.json");

programForJourneys((started) => (program = started), { lastKey: true, pageFaults: true });

const focusIs = (css: string) => `document.activeElement?.matches(${JSON.stringify(css)})`;

function journeys(wide: boolean) {
  it("Ctrl+N opens the add sheet on its first kind card, and Escape gives the focus back", async () => {
    const { driver } = program;
    await go(driver, "#/secrets", ".secret-row-open");
    await focusOn(driver, ".secret-row-open");
    await pressKeys(driver, null, [Key.chord(Key.CONTROL, "n")]);
    await until(driver, focusIs("dialog[open] .type-card[data-kind]:first-of-type"), "the focus on the first kind card");
    await pressKeys(driver, null, [Key.ESCAPE]);
    await until(driver, focusIs(".secret-row-open"), "the focus back on the row");
  });

  it("Move to trash confirmed gives the focus to the next row beside the list, else to the list's screen", async () => {
    const { driver } = program;
    await go(driver, "#/secrets?group=none", ".secret-row-open");
    const [first, second] = (await driver.executeScript("return [...document.querySelectorAll('[data-secret]')].map((r) => r.dataset.secret);")) as string[];
    await pressKeys(driver, await driver.findElement(By.css(`[data-secret='${first}'] .secret-row-open`)), [Key.ENTER]);
    const trash = "[data-screen] button[aria-label='Move to trash']";
    await until(driver, `document.querySelector(${JSON.stringify(trash)})`, "the secret open");
    await focusOn(driver, trash);
    await pressKeys(driver, null, [Key.ENTER]);
    await until(driver, "document.querySelector('dialog[open]')", "the question");
    // A destructive question starts on Cancel; Tab reaches the confirmation.
    await pressKeys(driver, null, [Key.TAB]);
    await pressKeys(driver, null, [Key.ENTER]);
    await until(driver, `!document.querySelector("[data-secret='${first}']") && document.querySelector('[data-screen=SecretsPage]')`, "the row gone");
    if (wide) await until(driver, focusIs(`[data-secret='${second}'] .secret-row-open`), "the focus on the next row");
  });

  // The stand-in vault keeps what the first import added, so the same export has nothing left to
  // add at the second width: the wizard is walked once, at the usual width (the browser journeys
  // walk it at both).
  it.runIf(wide)("the import wizard gives the focus to each new step's first control", async () => {
    const { driver } = program;
    await go(driver, "#/settings#backup", "[data-tab='backup']");
    await byText(driver, "button", "Choose export file");
    await listening(driver, "file-drop");
    await driver.executeScript("window.__WENVARA__.__deliver('file-drop', { paths: [arguments[0]] });", EXPORT);
    await byText(driver, "code", "bitwarden_export.json");
    await pressKeys(driver, await byText(driver, "button", "Preview import"), [Key.ENTER]);
    await until(driver, focusIs("[data-import-steps] button") + " && document.activeElement.textContent === 'Import all'", "the focus on the plan's first control");
    await focusOn(driver, "[data-import-steps] button.btn-primary");
    await pressKeys(driver, null, [Key.ENTER]);
    await byText(driver, "[data-import-steps]", "Import finished");
    await until(driver, "document.activeElement === document.querySelector('[data-import-steps] a, [data-import-steps] button')", "the focus on the report's first control");
    await pressKeys(driver, await byText(driver, "button", "Import another file"), [Key.ENTER]);
    await until(driver, focusIs("[data-import-steps] button") + " && document.activeElement.textContent.includes('Choose export file')", "the focus on the first step's first control");
  });

  it("arriving at Settings › Trash gives the focus to the selected Trash tab", async () => {
    const { driver } = program;
    await go(driver, "#/secrets", ".secret-row-open");
    await focusOn(driver, ".secret-row-open");
    await driver.executeScript("location.hash = '#/trash';");
    await until(driver, "document.querySelector(\"[data-screen='TrashTab']\")", "the Trash");
    await until(driver, focusIs("[role=tab][aria-selected=true]") + " && document.activeElement.textContent.includes('Trash')", "the focus on the Trash tab");
  });
}

describe("at the window's usual width", () => {
  journeys(true);
});

describe("at 767 px wide", () => {
  beforeAll(async () => {
    await program.driver.manage().window().setRect({ width: 767, height: 820 });
  });
  journeys(false);
});
