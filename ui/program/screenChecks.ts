// axe-core over every screen a journey reaches in the program, and the faults it found.
import type { WebDriver } from "selenium-webdriver";
import { AXE_SOURCE, checkScript, watchScript } from "../browser/accessibility";
import { inPage } from "./page";

// Checks each screen the page's route reaches with axe-core, holding the route on it until its
// check has run (see watchScreens); the faults, each led by the route it was found at, wait in
// window.__testScreens.
const WATCH_SCREENS = `
  if (!window.__testScreens) {
    ${AXE_SOURCE}
    const screens = { faults: [] };
    window.__testScreens = screens;
    ${watchScript("(lines) => screens.faults.push(...lines)")}
  }`;

/** From now on, checks every screen the current document's route reaches (`go` does this on each load). */
export async function watchScreens(driver: WebDriver): Promise<void> {
  await driver.executeScript(WATCH_SCREENS);
}

/** Waits for the checks of the screens the current document has reached so far. */
export async function screensChecked(driver: WebDriver): Promise<void> {
  await inPage(driver, "await window.__screenChecks?.idle();");
}

/** Faults found on screens of documents since replaced, per program. */
const keptScreenFaults = new WeakMap<WebDriver, string[]>();

/** The faults the current document's screens were found to have, once their checks have run; taken from the document. */
async function takeScreenFaults(driver: WebDriver): Promise<string[]> {
  const faults = await inPage<string[] | { thrown: string }>(
    driver,
    `const screens = window.__testScreens;
     if (!screens) return [];
     await window.__screenChecks?.idle();
     return screens.faults.splice(0);`,
  );
  return Array.isArray(faults) ? faults : [`the screen checks failed: ${faults.thrown}`];
}

export async function keepScreenFaults(driver: WebDriver): Promise<void> {
  const faults = await takeScreenFaults(driver);
  keptScreenFaults.set(driver, [...(keptScreenFaults.get(driver) ?? []), ...faults]);
}

/**
 * The serious and critical accessibility faults axe-core found on each screen reached since the
 * last call (the route leads each line), and those of the screen the window stands on now, dialogs
 * included ("now").
 */
export async function accessibilityFaults(driver: WebDriver): Promise<string[]> {
  const reached = [...(keptScreenFaults.get(driver) ?? []), ...(await takeScreenFaults(driver))];
  keptScreenFaults.delete(driver);
  const now = await inPage<string[] | { thrown: string }>(driver, `if (!window.axe) { ${AXE_SOURCE} } return await ${checkScript()};`);
  // A screen reached twice over reports its faults once.
  return [...new Set([...reached, ...(Array.isArray(now) ? now.map((line) => `now ${line}`) : [`now: ${now.thrown}`])])];
}
