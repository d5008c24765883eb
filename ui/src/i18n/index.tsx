// Minimal stand-in with the texts module's exports: every lookup answers its key.
/* eslint-disable react-refresh/only-export-components */
import type { ReactNode } from "react";

export type TranslateValues = Record<string, unknown>;
export type Translate = (key: string, values?: TranslateValues) => string;
export type Plural = (base: string, count: number, values?: TranslateValues) => string;

export const t: Translate = (key) => key;

export function I18nProvider({ children }: { children: ReactNode }) {
  return <>{children}</>;
}

export function useI18n() {
  return { locale: "en" as const, pref: "system" as const, setPref: (pref: string) => void pref, t };
}

export function useTranslate(): Translate {
  return t;
}

export function usePlural(): Plural {
  return (base, count, values) => t(count === 1 ? `${base}_one` : `${base}_other`, { ...values, count });
}
