import type { Locale } from "./catalogues";

export type LanguagePref = Locale | "system";

export const LANGUAGE_STORAGE_KEY = "wenvara.language";
/** Window event that makes every provider of the window read the stored preference again. */
export const LANGUAGE_EVENT = "wenvara:language";

/** The stored preference; anything missing, unknown or unreadable counts as "system". */
export function readLanguagePref(): LanguagePref {
  let stored: string | null = null;
  try {
    stored = window.localStorage.getItem(LANGUAGE_STORAGE_KEY);
  } catch {
    // Storage can be disabled; the system language then applies.
  }
  return stored === "en" || stored === "es" || stored === "system" ? stored : "system";
}

export function writeLanguagePref(pref: LanguagePref): void {
  try {
    window.localStorage.setItem(LANGUAGE_STORAGE_KEY, pref);
  } catch {
    // The choice still applies to this window for as long as it is open.
  }
}

function browserLanguage(): string | undefined {
  return typeof navigator === "undefined" ? undefined : navigator.language;
}

/** Spanish for any "es" tag (es, es-ES, es-419…), English for everything else. */
export function detectLocale(tag: string | null | undefined = browserLanguage()): Locale {
  return (tag ?? "").toLowerCase().startsWith("es") ? "es" : "en";
}

export function resolveLocale(pref: LanguagePref): Locale {
  return pref === "system" ? detectLocale() : pref;
}
