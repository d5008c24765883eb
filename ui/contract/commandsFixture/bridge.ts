// Input of the command finder's own test: the bridge's own sending function, over the injected global.
import type {} from "../../src/lib/bridge";

export function invoke<T>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const bridge = window.__WENVARA__;
  if (!bridge) return Promise.reject(new Error(`${cmd} ${Object.keys(args).join(",")}`));
  return bridge.invoke(cmd, args) as Promise<T>;
}
