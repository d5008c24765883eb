import { afterAll, beforeAll, describe, it } from "vitest";
import { BUSY_CASES, CASE_TIMEOUT_MS, holderBusy, onHolder, openBusyCase, releaseGates, sentOf } from "./busyCases";
import { expectFocusKept } from "./focusGuard";
import { startHarness, type Harness } from "./harness";

// A control pressed by its key while the answer to its own action is held: the focus stays on it,
// it says it is busy, Tab moves on from it to the next control, and the page's focus guard notes no
// drop on the way. Each case stands in a window of its own, so they run side by side.

const RUNS = BUSY_CASES.flatMap((c) => c.widths.map((width) => ({ ...c, width })));

let harness: Harness;
beforeAll(async () => {
  harness = await startHarness();
});
afterAll(async () => {
  await harness.close();
});

describe.concurrent("a busy control", () => {
  it.for(RUNS)("$name keeps the focus while it waits at $width px", { timeout: CASE_TIMEOUT_MS }, async (run, { expect }) => {
    const { route, key = "Enter", tab = "Tab" } = run;
    const { page } = await openBusyCase(harness, run);
    const sent = () => sentOf(page, run);
    try {
      await page.evaluate(() => (window as unknown as { __pressed: HTMLElement }).__pressed.focus());
      await page.keyboard.press(key);
      await expect.poll(sent).toBe(1);

      // Past the moments the page answers the press in, still waiting: on the control, saying so.
      await page.waitForTimeout(300);
      expect(await onHolder(page)).toBe(true);
      expect(await holderBusy(page)).toBe(true);

      // Pressed again while it waits: the action is not sent again, and the focus stays.
      await page.keyboard.press(key);
      expect(await sent()).toBe(1);
      expect(await onHolder(page)).toBe(true);

      await page.keyboard.press(tab);
      expect(await onHolder(page)).toBe(false);
      expect(await page.evaluate(() => document.activeElement !== document.body)).toBe(true);

      await releaseGates(page);
      // The first unlock of a window has no earlier place to give the focus back to.
      if (route !== "/") await expectFocusKept(page, "the held answer let go");
    } finally {
      await page.close();
    }
  });
});
