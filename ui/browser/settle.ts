// When the page has settled after a key: no call to the fake bridge is waiting for its answer, and
// the page has drawn a few frames since the last one came back (effects of the answer included).
import type { Page } from "playwright-core";

declare global {
  interface Window {
    __fakeCallsOpen?: number;
  }
}

/**
 * Counts, in the page, the fake bridge's calls not answered yet. An init script registered after
 * the fake's own (a `beforeLoad` of the harness), so the fake is there to be wrapped.
 */
export function countOpenCalls(): void {
  const fake = window.__WENVARA_FAKE__;
  if (!fake) return;
  const invoke = fake.invoke;
  window.__fakeCallsOpen = 0;
  fake.invoke = async (cmd, args) => {
    window.__fakeCallsOpen = (window.__fakeCallsOpen ?? 0) + 1;
    try {
      return await invoke(cmd, args);
    } finally {
      window.__fakeCallsOpen = (window.__fakeCallsOpen ?? 1) - 1;
    }
  };
}

/** Frames drawn in a row with no call open before the page counts as settled. */
const QUIET_FRAMES = 3;

/** Resolves once the page has had `QUIET_FRAMES` animation frames in a row with no call to the fake open. */
export async function settled(page: Page): Promise<void> {
  await page.evaluate(
    (frames) =>
      new Promise<void>((resolve) => {
        let quiet = 0;
        const tick = () => {
          quiet = (window.__fakeCallsOpen ?? 0) === 0 ? quiet + 1 : 0;
          if (quiet >= frames) resolve();
          else requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
      }),
    QUIET_FRAMES,
  );
}
