// The sidebar's stored state: collapsed flag and width.

export const SIDEBAR_COLLAPSED_KEY = "wenvara.sidebarCollapsed";
export const SIDEBAR_WIDTH_KEY = "wenvara.sidebarWidth";
export const SIDEBAR_MIN_WIDTH = 200;
export const SIDEBAR_MAX_WIDTH = 380;
export const SIDEBAR_DEFAULT_WIDTH = 248;
export const SIDEBAR_KEY_STEP = 16;

export function clampSidebarWidth(width: number): number {
  return Math.round(Math.min(SIDEBAR_MAX_WIDTH, Math.max(SIDEBAR_MIN_WIDTH, width)));
}

function read(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function readSidebarWidth(): number {
  const text = read(SIDEBAR_WIDTH_KEY);
  const value = text === null || text.trim() === "" ? Number.NaN : Number(text);
  return Number.isFinite(value) && value > 0 ? clampSidebarWidth(value) : SIDEBAR_DEFAULT_WIDTH;
}

export function readSidebarCollapsed(): boolean {
  return read(SIDEBAR_COLLAPSED_KEY) === "1";
}

export const NARROW_WINDOW_QUERY = "(max-width: 880px)";

function write(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch {
    // Refused storage: the choice holds for this window only.
  }
}

export function storeSidebarCollapsed(collapsed: boolean): void {
  write(SIDEBAR_COLLAPSED_KEY, collapsed ? "1" : "0");
}

export function storeSidebarWidth(width: number): void {
  write(SIDEBAR_WIDTH_KEY, String(width));
}

export function narrowWindowQuery(): MediaQueryList | null {
  return typeof window.matchMedia === "function" ? window.matchMedia(NARROW_WINDOW_QUERY) : null;
}
