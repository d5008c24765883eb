// The page's only way to the native side: the shell injects `window.__WENVARA__` at document
// start. Outside the shell (the dev server in a plain browser, unit tests) it is absent, and every
// call rejects instead of throwing, so screens handle it like any other failed command.

export type Unlisten = () => void;

export interface NativeBridge {
  invoke(cmd: string, args: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): Promise<Unlisten>;
}

declare global {
  interface Window {
    __WENVARA__?: NativeBridge;
  }
}

export class BridgeUnavailableError extends Error {
  constructor(what: string) {
    super(`native bridge unavailable: ${what}`);
    this.name = "BridgeUnavailableError";
  }
}

export function hasBridge(): boolean {
  return window.__WENVARA__ !== undefined;
}

/** Invokes a native command; rejects with the native side's error value unchanged. */
export async function invoke<T>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const bridge = window.__WENVARA__;
  if (!bridge) throw new BridgeUnavailableError(cmd);
  return (await bridge.invoke(cmd, args)) as T;
}

/** Subscribes to an event the native side pushes; resolves to the function that unsubscribes. */
export async function listen<T>(event: string, handler: (payload: T) => void): Promise<Unlisten> {
  const bridge = window.__WENVARA__;
  if (!bridge) throw new BridgeUnavailableError(event);
  return bridge.listen(event, (payload) => {
    handler(payload as T);
  });
}

/** The event the shell sends to the main window when files are dropped on it. */
export const FILE_DROP_EVENT = "file-drop";

/** The dropped paths of a "file-drop" payload, or null when it has another shape. */
export function droppedPaths(payload: unknown): string[] | null {
  if (typeof payload !== "object" || payload === null) return null;
  const paths = (payload as { paths?: unknown }).paths;
  if (!Array.isArray(paths) || !paths.every((path): path is string => typeof path === "string")) return null;
  return paths;
}

/** Calls `handler` with the paths of each file drop on this window; malformed payloads are ignored. */
export function onFileDrop(handler: (paths: string[]) => void): Promise<Unlisten> {
  return listen<unknown>(FILE_DROP_EVENT, (payload) => {
    const paths = droppedPaths(payload);
    if (paths !== null) handler(paths);
  });
}
