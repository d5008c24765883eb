import { setBlurHideSuspended } from "../../lib/commands";

/**
 * Runs `action` while the window does not hide on losing focus, so a system prompt put in front
 * of it does not close it half-way. The two switches never fail the action.
 */
export async function withBlurHold<T>(action: () => Promise<T>): Promise<T> {
  await setBlurHideSuspended({ suspended: true }).catch(() => undefined);
  try {
    return await action();
  } finally {
    await setBlurHideSuspended({ suspended: false }).catch(() => undefined);
  }
}
