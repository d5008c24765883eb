import { useCallback, useContext } from "react";
import { I18nContext, type I18nValue } from "./context";
import { detectLocale } from "./language";
import { translate, type Translate, type TranslateValues } from "./translate";

export type PluralTranslate = (base: string, count: number, values?: TranslateValues) => string;

export function useI18n(): I18nValue {
  const value = useContext(I18nContext);
  if (!value) throw new Error("useI18n must be used inside <I18nProvider>");
  return value;
}

// Outside the provider (the error screen) the browser's language decides.
const translateDetected: Translate = (key, values) => translate(detectLocale(), key, values);

/** The provider's lookup, or one in the browser's language where there is no provider. */
export function useTranslate(): Translate {
  return useContext(I18nContext)?.t ?? translateDetected;
}

/** Looks up `base_one` for a count of exactly 1 and `base_other` otherwise, passing `count`. */
export function usePlural(): PluralTranslate {
  const t = useTranslate();
  return useCallback<PluralTranslate>(
    (base, count, values) => t(`${base}${count === 1 ? "_one" : "_other"}`, { ...values, count }),
    [t],
  );
}
