// Tells a page its window was hidden or shown, as the window's visibility change does: for the
// browser journeys and the program's alike.
import type { Page } from "playwright-core";

/** In the page, a function of the state: sets the document's visibility and announces the change. */
export const SET_VISIBILITY = `(s) => {
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => s });
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => s === 'hidden' });
  document.dispatchEvent(new Event('visibilitychange'));
}`;

export async function setVisibility(page: Page, state: "hidden" | "visible"): Promise<void> {
  await page.evaluate(`(${SET_VISIBILITY})(${JSON.stringify(state)})`);
}
