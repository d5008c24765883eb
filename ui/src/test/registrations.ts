import type { NativeBridge, Unlisten } from "../lib/bridge";

// Counts what the page registers and has not yet taken back: listeners on the window and the
// document, intervals, timeouts that have neither run nor been cleared, and bridge listeners.
// Only registrations made by the page's own code count (the call site is under src/ and not in
// test support), so the router's and React's own bookkeeping never shows.

export interface Registration {
  kind: "window listener" | "document listener" | "interval" | "timeout" | "bridge listener";
  /** The event's name, or the timer's delay. */
  what: string;
  /** The page file and line that made it. */
  site: string;
}

export interface RegistrationTracker {
  /** What is still registered. */
  active(): Registration[];
  /** Counts the bridge's listeners too: wraps `listen` of the bridge the page reaches. */
  trackBridge(bridge: NativeBridge): void;
  /** Puts the wrapped functions back. */
  stop(): void;
}

/** A page source: under src/, not a test and not test support. */
export function isPageFile(file: string): boolean {
  return !file.startsWith("test/") && !/\.test\.tsx?$/.test(file);
}

/**
 * Where the call was made: the innermost frame in a source file under src/ (past the bridge's
 * own wrapper), or null when that file does not count (a test drawing the page, so React's and
 * the router's own listeners never show).
 */
function siteIn(stack: string | undefined, counted: (file: string) => boolean): string | null {
  for (const line of (stack ?? "").split("\n").slice(2)) {
    const match = /\/src\/(.+?\.tsx?):(\d+)/.exec(line);
    if (!match || match[1] === "lib/bridge.ts") continue;
    return counted(match[1] ?? "") ? `${match[1]}:${match[2]}` : null;
  }
  return null;
}

/** Puts back a property as it was: the own one it had, or none, so the prototype's shows again. */
function restoreProperty(target: object, name: string, own: PropertyDescriptor | undefined): void {
  if (own) Object.defineProperty(target, name, own);
  else Reflect.deleteProperty(target, name);
}

type ListenerArgs = [string, EventListenerOrEventListenerObject | null, (boolean | AddEventListenerOptions)?];

const captureOf = (options: boolean | EventListenerOptions | undefined) =>
  typeof options === "boolean" ? options : (options?.capture ?? false);

/** Starts counting; `counted` tells which source files' calls count (the page's, unless a test plants its own). */
export function trackRegistrations(counted: (file: string) => boolean = isPageFile): RegistrationTracker {
  const pageSite = (stack: string | undefined) => siteIn(stack, counted);
  const live = new Map<object, Registration>();
  const restores: (() => void)[] = [];

  const listeners = (target: Window | Document, kind: "window listener" | "document listener") => {
    type Add = (type: string, listener: EventListenerOrEventListenerObject | null, options?: boolean | AddEventListenerOptions) => void;
    type Remove = (type: string, listener: EventListenerOrEventListenerObject | null, options?: boolean | EventListenerOptions) => void;
    const ownAdd = Object.getOwnPropertyDescriptor(target, "addEventListener");
    const ownRemove = Object.getOwnPropertyDescriptor(target, "removeEventListener");
    const add = target.addEventListener.bind(target) as Add;
    const remove = target.removeEventListener.bind(target) as Remove;
    const keys = new Map<string, object>();
    const listenerIds = new Map<object, number>();
    const keyOf = (type: string, listener: object, capture: boolean) => {
      let id = listenerIds.get(listener);
      if (id === undefined) {
        id = listenerIds.size;
        listenerIds.set(listener, id);
      }
      return `${type}|${String(id)}|${String(capture)}`;
    };
    target.addEventListener = (...args: ListenerArgs) => {
      const [type, listener, options] = args;
      const site = pageSite(new Error().stack);
      if (listener && site !== null && !(typeof options === "object" && options.once)) {
        const key = keyOf(type, listener, captureOf(options));
        if (!keys.has(key)) {
          const token = {};
          keys.set(key, token);
          live.set(token, { kind, what: type, site });
        }
      }
      add(...args);
    };
    target.removeEventListener = (type: string, listener: EventListenerOrEventListenerObject | null, options?: boolean | EventListenerOptions) => {
      if (listener) {
        const key = keyOf(type, listener, captureOf(options));
        const token = keys.get(key);
        if (token) {
          keys.delete(key);
          live.delete(token);
        }
      }
      remove(type, listener, options);
    };
    restores.push(() => {
      restoreProperty(target, "addEventListener", ownAdd);
      restoreProperty(target, "removeEventListener", ownRemove);
    });
  };
  listeners(window, "window listener");
  listeners(document, "document listener");

  const timers = <Set extends (...args: never[]) => unknown, Clear extends (id?: number) => void>(
    kind: "interval" | "timeout",
    setName: "setInterval" | "setTimeout",
    clearName: "clearInterval" | "clearTimeout",
  ) => {
    const set = window[setName] as unknown as Set;
    const clear = window[clearName] as unknown as Clear;
    const byId = new Map<number, object>();
    const wrappedSet = (handler: TimerHandler, delay?: number, ...rest: unknown[]): number => {
      const site = pageSite(new Error().stack);
      let id = 0;
      const run =
        kind === "timeout" && typeof handler === "function"
          ? (...runArgs: unknown[]) => {
              const token = byId.get(id);
              if (token) live.delete(token);
              byId.delete(id);
              (handler as (...a: unknown[]) => void)(...runArgs);
            }
          : handler;
      id = (set as unknown as (h: TimerHandler, d?: number, ...r: unknown[]) => number)(run, delay, ...rest);
      if (site !== null) {
        const token = {};
        byId.set(id, token);
        live.set(token, { kind, what: String(delay ?? 0), site });
      }
      return id;
    };
    const wrappedClear = (id?: number) => {
      if (id !== undefined) {
        const token = byId.get(id);
        if (token) live.delete(token);
        byId.delete(id);
      }
      clear(id);
    };
    const host = globalThis as unknown as Record<string, unknown>;
    const hostSet = host[setName];
    const hostClear = host[clearName];
    host[setName] = wrappedSet;
    host[clearName] = wrappedClear;
    (window as unknown as Record<string, unknown>)[setName] = wrappedSet;
    (window as unknown as Record<string, unknown>)[clearName] = wrappedClear;
    restores.push(() => {
      host[setName] = hostSet;
      host[clearName] = hostClear;
      (window as unknown as Record<string, unknown>)[setName] = set;
      (window as unknown as Record<string, unknown>)[clearName] = clear;
    });
  };
  timers("interval", "setInterval", "clearInterval");
  timers("timeout", "setTimeout", "clearTimeout");

  return {
    active: () => [...live.values()],
    trackBridge(bridge) {
      const listen = bridge.listen.bind(bridge);
      bridge.listen = async (event, handler): Promise<Unlisten> => {
        const site = pageSite(new Error().stack) ?? "bridge";
        const unlisten = await listen(event, handler);
        const token = {};
        live.set(token, { kind: "bridge listener", what: event, site });
        return () => {
          live.delete(token);
          unlisten();
        };
      };
    },
    stop() {
      for (const restore of restores.reverse()) restore();
    },
  };
}
