/* eslint-disable react-refresh/only-export-components -- the entry point only re-exports; the provider component lives in its own file */
export { I18nProvider } from "./I18nProvider";
export { useI18n, usePlural, useTranslate, type PluralTranslate } from "./hooks";
export { setPref, t } from "./standalone";
export type { I18nValue } from "./context";
export type { Catalogue, Locale } from "./catalogues";
export type { TextKey } from "./en";
export { catalogues } from "./catalogues";
export {
  LANGUAGE_EVENT,
  LANGUAGE_STORAGE_KEY,
  detectLocale,
  readLanguagePref,
  resolveLocale,
  type LanguagePref,
} from "./language";
export { translate, type Translate, type TranslateValues } from "./translate";
