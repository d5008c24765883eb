// axe-core over every screen a journey reaches in the program, and the faults it found.
import type { WebDriver } from "selenium-webdriver";
import { AXE_SOURCE, checkScript } from "../browser/accessibility";
import { inPage } from "./page";

// Checks each screen the page's route reaches, once drawn, with axe-core (one run after another);
// the faults, each led by the route it was found at, wait in window.__testScreens.
const WATCH_SCREENS = `
  if (!window.__testScreens) {
    ${AXE_SOURCE}
    const screens = { faults: [], running: Promise.resolve() };
    window.__testScreens = screens;
    window.addEventListener('hashchange', () => {
      const at = location.hash || '#/';
      screens.running = screens.running
        .then(() => ${checkScript({ drawn: true })})
        .then((lines) => screens.faults.push(...lines), (error) => screens.faults.push(at + ' ' + String(error)));
    });
  }`;

/** From now on, checks every screen the current document's route reaches (`go` does this on each load). */
export async function watchScreens(driver: WebDriver): Promise<void> {
  await driver.executeScript(WATCH_SCREENS);
}

/** Waits for the checks of the screens the current document has reached so far. */
export async function screensChecked(driver: WebDriver): Promise<void> {
  await inPage(driver, "await window.__testScreens?.running;");
}

/** Faults found on screens of documents since replaced, per program. */
const keptScreenFaults = new WeakMap<WebDriver, string[]>();

/** The faults the current document's screens were found to have, once their checks have run; taken from the document. */
async function takeScreenFaults(driver: WebDriver): Promise<string[]> {
  const faults = await inPage<string[] | { thrown: string }>(
    driver,
    `const screens = window.__testScreens;
     if (!screens) return [];
     await screens.running;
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
  const now = await inPage<string[] | { thrown: string }>(driver, `if (!window.axe) { ${AXE_SOURCE} } return await ${checkScript({ drawn: false })};`);
  // A screen reached twice over reports its faults once.
  return [...new Set([...reached, ...(Array.isArray(now) ? now.map((line) => `now ${line}`) : [`now: ${now.thrown}`])])];
}
