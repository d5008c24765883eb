import { createContext } from "react";
import type { Locale } from "./catalogues";
import type { LanguagePref } from "./language";
import type { Translate } from "./translate";

export interface I18nValue {
  locale: Locale;
  pref: LanguagePref;
  setPref: (pref: LanguagePref) => void;
  t: Translate;
}

export const I18nContext = createContext<I18nValue | null>(null);
