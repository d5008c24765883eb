// Stand-in for the texts module until the catalogues land: every lookup answers with its key.
import { createContext, useContext, type ReactNode } from "react";

export type Locale = "en" | "es";
export type LanguagePref = "system" | Locale;
export type TranslateValues = Record<string, string | number>;
export type Translate = (key: string, values?: TranslateValues) => string;

export const t: Translate = (key) => key;

export interface I18nValue {
  locale: Locale;
  pref: LanguagePref;
  setPref: (pref: LanguagePref) => void;
  t: Translate;
}

const I18nContext = createContext<I18nValue | null>(null);

const value: I18nValue = { locale: "en", pref: "system", setPref: () => undefined, t };

export function I18nProvider({ children }: { children: ReactNode }) {
  return <I18nContext.Provider value={value}>{children}</I18nContext.Provider>;
}

export function useI18n(): I18nValue {
  const context = useContext(I18nContext);
  if (!context) throw new Error("useI18n must be used inside <I18nProvider>");
  return context;
}

export function useTranslate(): Translate {
  return useContext(I18nContext)?.t ?? t;
}
