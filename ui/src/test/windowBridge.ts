import { vi } from "vitest";
import type { NativeBridge } from "../lib/bridge";

/** Gives a test without a page (a node environment) a window whose native bridge is `bridge`; `vi.unstubAllGlobals` takes it away. */
export function stubWindowBridge(bridge: NativeBridge): void {
  vi.stubGlobal("window", { __WENVARA__: bridge });
}
