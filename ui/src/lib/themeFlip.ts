import { readThemePref, resolveTheme, setThemePref } from "./theme";

/** The theme in effect: the stored preference, "system" read from the colour-scheme query. */
export function resolvedTheme(): "light" | "dark" {
  return resolveTheme(readThemePref());
}

/** Switches between light and dark, leaving "system" behind. */
export function flipTheme(): void {
  setThemePref(resolvedTheme() === "dark" ? "light" : "dark");
}
