import { readThemePref, setThemePref } from "./commandSeam";

/** The theme in effect: the stored preference, "system" read from the colour-scheme query. */
export function resolvedTheme(): "light" | "dark" {
  const pref = readThemePref();
  if (pref !== "system") return pref;
  return window.matchMedia("(prefers-color-scheme: light)").matches ? "light" : "dark";
}

/** Switches between light and dark, leaving "system" behind. */
export function flipTheme(): void {
  setThemePref(resolvedTheme() === "dark" ? "light" : "dark");
}
