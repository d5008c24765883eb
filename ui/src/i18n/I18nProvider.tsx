import { useCallback, useEffect, useMemo, useState, type ReactNode } from "react";
import { I18nContext, type I18nValue } from "./context";
import { LANGUAGE_EVENT, readLanguagePref, resolveLocale, writeLanguagePref, type LanguagePref } from "./language";
import { translate, type Translate } from "./translate";

export function I18nProvider({ children }: { children: ReactNode }) {
  const [pref, setPrefState] = useState<LanguagePref>(readLanguagePref);

  // A choice made in another window arrives as a storage event; one made elsewhere in this
  // window is announced with the language event.
  useEffect(() => {
    const follow = () => setPrefState(readLanguagePref());
    window.addEventListener("storage", follow);
    window.addEventListener(LANGUAGE_EVENT, follow);
    return () => {
      window.removeEventListener("storage", follow);
      window.removeEventListener(LANGUAGE_EVENT, follow);
    };
  }, []);

  const locale = resolveLocale(pref);
  // Stable until the locale changes, so screens can list it among their effects' inputs.
  const t = useCallback<Translate>((key, values) => translate(locale, key, values), [locale]);
  const setPref = useCallback((next: LanguagePref) => {
    writeLanguagePref(next);
    setPrefState(next);
  }, []);

  const value = useMemo<I18nValue>(() => ({ locale, pref, setPref, t }), [locale, pref, setPref, t]);
  return <I18nContext value={value}>{children}</I18nContext>;
}
