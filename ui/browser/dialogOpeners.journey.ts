import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { journeyHarness } from "./harness";

// Every dialog gives the focus back to the control that opened it: opened by keyboard from its
// control and closed with Escape, the focus is on that control again. Only a real browser shows
// this: a dialog that notes its opener after it took the focus itself notes the wrong element.

const journeys = journeyHarness();

interface Opener {
  /** The dialog, as a reader would name it. */
  name: string;
  /** The control that opens it. */
  control: string;
  /** The keys that open it from there; Enter unless said. */
  open?: (page: Page) => Promise<void>;
}

/** Opens the focused line menu and picks "Large type" in it. */
const largeType = async (page: Page) => {
  await page.keyboard.press("Enter");
  await page.locator("role=menuitem[name='Large type']").first().focus();
  await page.keyboard.press("Enter");
};

const SECRET = "mail/password";

/** The dialogs, by the screen their controls are on. */
const SCREENS: { route: string; dialogs: Opener[] }[] = [
  {
    route: "/secrets",
    dialogs: [
      { name: "the command palette", control: "button[aria-label='Toggle sidebar']", open: (page) => page.keyboard.press("Control+k") },
      { name: "the add dialog", control: "[data-screen='SecretsPage'] button.btn-primary:has-text('Add secret')" },
      { name: "a new project", control: "button[aria-label='New project']" },
      { name: "a new space", control: "button[aria-label='New Space']" },
    ],
  },
  {
    route: `/secrets/${encodeURIComponent(SECRET)}`,
    dialogs: [
      { name: "moving the secret to the trash", control: "[data-screen='SecretDetailPage'] button[aria-label='Move to trash']" },
      { name: "large type", control: "[data-screen='SecretDetailPage'] [data-field=''] button[aria-label='More actions']", open: largeType },
    ],
  },
  {
    route: "/settings#security",
    dialogs: [{ name: "restarting the daemon", control: "button:has-text('Restart daemon now')" }],
  },
];

/** Opens each dialog from its control by keyboard, closes it with Escape and says where the focus went when not back. */
async function focusFaults(page: Page, dialogs: readonly Opener[]): Promise<string[]> {
  const faults: string[] = [];
  for (const dialog of dialogs) {
    const control = page.locator(dialog.control).first();
    await control.focus();
    await (dialog.open ?? ((p: Page) => p.keyboard.press("Enter")))(page);
    await page.waitForSelector("dialog[open], [role=dialog]:not(.lock-overlay)");
    await page.keyboard.press("Escape");
    await page.waitForSelector("dialog[open]", { state: "detached" });
    // The locator finds the control afresh, so one drawn again meanwhile counts as itself.
    let onControl = false;
    for (let tries = 0; tries < 30 && !onControl; tries += 1) {
      onControl = await control.evaluate((el) => el === document.activeElement);
      if (!onControl) await page.waitForTimeout(100);
    }
    if (!onControl) {
      const at = await page.evaluate(() => {
        const active = document.activeElement;
        return active === null || active === document.body ? "the page body" : `${active.tagName.toLowerCase()} "${active.getAttribute("aria-label") ?? active.textContent?.trim().slice(0, 40) ?? ""}"`;
      });
      faults.push(`${dialog.name}: the focus is on ${at}`);
    }
  }
  return faults;
}

describe("every dialog", () => {
  it.each(SCREENS.map((s) => [s.route, s] as const))("gives the focus back to its opener on %s", async (_route, { route, dialogs }) => {
    const { page } = await journeys.open(route, {
      fake: { locked: false, fixture: { approvals: [], revealRequests: [] } },
      beforeLoad: (p) => p.setViewportSize({ width: 1280, height: 860 }),
    });
    await page.waitForSelector("[data-screen='MainLayout'] [data-screen]");
    await page.waitForSelector(dialogs[0]?.control ?? "body");
    expect(await focusFaults(page, dialogs)).toEqual([]);
  });
});
