// The ways the vault locks in the journeys, and how a journey types, locks, unlocks and looks at
// the focus in a window of its own.
import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { expect } from "vitest";
import { FIXTURE_PASSPHRASE } from "../src/test/fixture";
import { problemsOf, type Harness } from "./harness";

/** What the journey types in a dialog before the lock: it is there again after. */
export const TYPED = "kept";
/** Marks the element with the focus, to find it again after the cover. */
export const MARK = "data-journey-had-focus";

/** Presses Enter on the control, then on the menu item named `item` when given. */
export const enterOn = (control: string, item?: string) => async (page: Page) => {
  await page.locator(control).first().focus();
  await page.keyboard.press("Enter");
  if (item === undefined) return;
  await page.locator(`role=menuitem[name='${item}']`).first().focus();
  await page.keyboard.press("Enter");
};

/** The ways the vault locks that the stand-in can bring about, with what shows the cover came. */
export const LOCKS: Record<string, (page: Page) => Promise<void>> = {
  "Ctrl+L": (page) => page.keyboard.press("Control+l"),
  "the palette's Lock vault": async (page) => {
    await page.keyboard.press("Control+k");
    await page.waitForSelector(".palette input");
    await page.keyboard.type("Lock vault");
    await page.keyboard.press("Enter");
  },
  // The tray, an idle timeout and the daemon itself all lock it outside the page, which learns it from its status poll.
  "the daemon": (page) => page.evaluate(() => window.__WENVARA_FAKE__?.setLocked(true)),
};

/** The commands the window may send under the cover: its status poll and the unlock form's own. */
export const UNDER_COVER = new Set(["vault_status", "vault_unlock", "biometrics_capability", "plugin:event|listen", "plugin:event|unlisten"]);

/** The commands sent from the call numbered `from` to the unlock, that no covered window may send. */
export const sentUnderCover = (page: Page, from: number) =>
  page.evaluate((start) => {
    const sent = window.__WENVARA_FAKE__?.calls.slice(start) ?? [];
    const unlock = sent.findIndex((call) => call.cmd === "vault_unlock");
    return sent.slice(0, unlock < 0 ? sent.length : unlock + 1).map((call) => call.cmd);
  }, from);

/** Waits until `check` holds; a case running beside others has no `expect.poll` of its own. */
export async function waitFor(page: Page, check: (page: Page) => Promise<boolean>) {
  for (let tries = 0; tries < 50 && !(await check(page)); tries += 1) await page.waitForTimeout(100);
}

/** The cover's passphrase field has the focus. */
export const onPassphrase = (page: Page) =>
  page.evaluate(() => {
    const active = document.activeElement;
    return active instanceof HTMLInputElement && active.type === "password" && active.closest(".lock-overlay") !== null;
  });

/** Types the passphrase where the focus is, as a user would into the cover, and waits for the cover to go. */
export async function unlockByKeys(page: Page) {
  await waitFor(page, onPassphrase);
  await page.keyboard.type(FIXTURE_PASSPHRASE);
  await page.keyboard.press("Enter");
  await page.waitForSelector(".lock-overlay:not(.is-leaving)", { state: "detached" });
}

/** Where the focus is, for a failure's message, or "marked" on the element marked before the lock. */
export const focusNow = (page: Page) =>
  page.evaluate((mark) => {
    const active = document.activeElement;
    if (active === null || active === document.body) return "the page body";
    if (active.hasAttribute(mark)) return "marked";
    return `${active.tagName.toLowerCase()} "${active.getAttribute("aria-label") ?? active.textContent?.trim().slice(0, 40) ?? ""}"`;
  }, MARK);

/**
 * Opens a window of its own in `harness` (the cases run side by side) and checks it when the case
 * is done; with `clock`, on a page clock the journey can move on.
 */
export async function inWindow(
  route: string,
  width: number,
  run: (page: Page) => Promise<void>,
  { harness, clock }: { harness: Harness; clock?: number },
) {
  const win = await harness.open(route, {
    fake: { locked: false, fixture: { approvals: [], revealRequests: [] } },
    clock,
    screenChecks: false,
    beforeLoad: (p) => p.setViewportSize({ width, height: 800 }),
  });
  try {
    await win.page.waitForSelector("[data-screen='MainLayout'] [data-screen-region] [data-screen]");
    await run(win.page);
    expect(await problemsOf(win)).toEqual([]);
  } finally {
    await win.page.close();
  }
}
