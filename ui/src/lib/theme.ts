// The theme preference: stored per user in localStorage, applied per window as the root
// element's `data-theme`. Other windows hear of a change through the `storage` event.

export type ThemePref = "light" | "dark" | "system";
export type Theme = "light" | "dark";

export const THEME_KEY = "wenvara.theme";
export const THEME_EVENT = "wenvara:theme";
const LIGHT_QUERY = "(prefers-color-scheme: light)";

function storedText(): string | null {
  try {
    return window.localStorage.getItem(THEME_KEY);
  } catch {
    return null;
  }
}

export function readThemePref(): ThemePref {
  const value = storedText();
  return value === "light" || value === "dark" ? value : "system";
}

function systemPrefersLight(): boolean {
  return typeof window.matchMedia === "function" && window.matchMedia(LIGHT_QUERY).matches;
}

export function resolveTheme(pref: ThemePref): Theme {
  if (pref === "system") return systemPrefersLight() ? "light" : "dark";
  return pref;
}

/** The theme this window shows now. */
export function currentTheme(): Theme {
  return document.documentElement.dataset.theme === "light" ? "light" : "dark";
}

export function applyTheme(pref: ThemePref): void {
  document.documentElement.dataset.theme = resolveTheme(pref);
}

export function setThemePref(pref: ThemePref): void {
  try {
    window.localStorage.setItem(THEME_KEY, pref);
  } catch {
    // Storage can be full or refused; the choice still applies to this window.
  }
  applyTheme(pref);
  window.dispatchEvent(new CustomEvent(THEME_EVENT, { detail: pref }));
}

/** Applies the stored preference and follows the system scheme and other windows. Returns the unsubscriber. */
export function initTheme(): () => void {
  const reapply = () => applyTheme(readThemePref());
  reapply();
  const media = typeof window.matchMedia === "function" ? window.matchMedia(LIGHT_QUERY) : null;
  media?.addEventListener("change", reapply);
  const onStorage = (event: StorageEvent) => {
    if (event.key === THEME_KEY) reapply();
  };
  window.addEventListener("storage", onStorage);
  return () => {
    media?.removeEventListener("change", reapply);
    window.removeEventListener("storage", onStorage);
  };
}
