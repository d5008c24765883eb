import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, it } from "vitest";
import { BUSY_CASES, CASE_TIMEOUT_MS, holderBusy, holderWaits, onHolder, openBusyCase, releaseGates, sentOf } from "./busyCases";
import { expectFocusKept } from "./focusGuard";
import { startHarness, type Harness } from "./harness";

// A busy control clicked once or many times while the answer to its own action is held: the press
// that starts the work and the ones that follow it (a double click, a click soon after, three) keep
// the focus on the control that waits, send the action once, and once the answer comes the focus
// is handed on to a control. The pointer stays where the first press was, as a user's does, even
// when the busy look moves the control or the press closes the dialog it stood in. Each case stands
// in a window of its own, so they run side by side. The presses go past the page's focus guard,
// which checks the mouse's own clicks: the journey asks it once they are all in.

/** A click of a run: its count as the browser counts it, and when it is pressed after the first. */
type Click = [clickCount: number, atMs: number];

/**
 * Presses and releases at one spot, each press stamped with its time in the run as a user's
 * events are: the page measures the gaps by the stamps, whatever the machine's load delays.
 */
async function press(page: Page, x: number, y: number, clicks: Click[]): Promise<void> {
  const session = await page.context().newCDPSession(page);
  try {
    const start = Date.now() / 1000;
    for (const [clickCount, atMs] of clicks) {
      const at = start + atMs / 1000;
      await session.send("Input.dispatchMouseEvent", { type: "mousePressed", x, y, button: "left", clickCount, timestamp: at });
      await session.send("Input.dispatchMouseEvent", { type: "mouseReleased", x, y, button: "left", clickCount, timestamp: at + 0.01 });
    }
  } finally {
    await session.detach();
  }
}

const CLICKS: { clicks: string; run: Click[] }[] = [
  { clicks: "one click", run: [[1, 0]] },
  { clicks: "a double click", run: [[1, 0], [2, 80]] },
  { clicks: "two clicks 150 ms apart", run: [[1, 0], [1, 150]] },
  { clicks: "three clicks", run: [[1, 0], [2, 80], [3, 160]] },
];

const RUNS = BUSY_CASES.flatMap((c) => c.widths.flatMap((width) => CLICKS.map((clicks) => ({ ...c, ...clicks, width }))));

let harness: Harness;
beforeAll(async () => {
  harness = await startHarness();
});
afterAll(async () => {
  await harness.close();
});

describe.concurrent("a busy control clicked", () => {
  it.for(RUNS)("$name with $clicks keeps the focus while it waits at $width px", { timeout: CASE_TIMEOUT_MS }, async (c, { expect }) => {
    const { page } = await openBusyCase(harness, c);
    const sent = () => sentOf(page, c);
    try {
      const control = page.locator(c.control).first();
      await control.scrollIntoViewIfNeeded();
      const box = await control.boundingBox();
      if (box === null) throw new Error(`${c.control} is not drawn`);
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      await press(page, box.x + box.width / 2, box.y + box.height / 2, c.run);
      await expect.poll(sent).toBe(1);

      // Past the moments the page answers the presses in, still waiting: on the control, saying so.
      await page.waitForTimeout(300);
      expect(await onHolder(page)).toBe(true);
      expect(await holderBusy(page)).toBe(true);
      expect(await sent()).toBe(1);
      await expectFocusKept(page, c.clicks);

      await releaseGates(page);
      await expect.poll(() => holderWaits(page)).toBe(false);
      expect(await sent()).toBe(1);
      // The first unlock of a window has no earlier place to give the focus back to.
      if (c.route !== "/") {
        await expectFocusKept(page, "the held answer let go");
        expect(await page.evaluate(() => document.activeElement !== document.body)).toBe(true);
      }
    } finally {
      await page.close();
    }
  });
});
