import { LANGUAGE_EVENT, readLanguagePref, resolveLocale, writeLanguagePref, type LanguagePref } from "./language";
import { translate, type TranslateValues } from "./translate";

/** Lookup for code outside React, in the language the stored preference gives right now. */
export function t(key: string, values?: TranslateValues): string {
  return translate(resolveLocale(readLanguagePref()), key, values);
}

/** Stores a preference from outside React and tells this window's providers to follow it. */
export function setPref(pref: LanguagePref): void {
  writeLanguagePref(pref);
  window.dispatchEvent(new Event(LANGUAGE_EVENT));
}
