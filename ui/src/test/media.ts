// A controllable "(prefers-color-scheme: light)" for jsdom, which has no matchMedia.
import { vi } from "vitest";

export interface FakeMedia {
  set(matches: boolean): void;
}

export function installColorScheme(light: boolean | null): FakeMedia {
  let matches = light === true;
  const listeners = new Set<() => void>();
  const query = {
    get matches() {
      return matches;
    },
    media: "(prefers-color-scheme: light)",
    addEventListener: (_: string, listener: () => void) => listeners.add(listener),
    removeEventListener: (_: string, listener: () => void) => listeners.delete(listener),
  };
  vi.stubGlobal(
    "matchMedia",
    vi.fn(() => query),
  );
  return {
    set(next) {
      matches = next;
      for (const listener of listeners) listener();
    },
  };
}
