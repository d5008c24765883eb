import { catalogues, type Catalogue, type Locale } from "./catalogues";

export type TranslateValues = Readonly<Record<string, unknown>>;
export type Translate = (key: string, values?: TranslateValues) => string;

// Own properties only, so a key such as "constructor" never resolves to something inherited.
function textIn(catalogue: Catalogue, key: string): string | undefined {
  return Object.hasOwn(catalogue, key) ? catalogue[key] : undefined;
}

/** The text of `key` in `primary`, else in `fallback`, else the key itself. */
export function resolveText(primary: Catalogue, fallback: Catalogue, key: string): string {
  return textIn(primary, key) ?? textIn(fallback, key) ?? key;
}

function textOf(value: unknown): string {
  try {
    return String(value);
  } catch {
    // Objects without a prototype have no string conversion.
    return Object.prototype.toString.call(value);
  }
}

/**
 * Replaces each `{name}` that has a value with that value's text. One pass over the template:
 * inserted values (secret names, agent texts) are never read as placeholders themselves.
 * A placeholder without a value stays as written.
 */
export function fillPlaceholders(text: string, values: TranslateValues): string {
  return text.replace(/\{([^{}]*)\}/g, (whole, name: string) =>
    Object.hasOwn(values, name) ? textOf(values[name]) : whole,
  );
}

export function translate(locale: Locale, key: string, values?: TranslateValues): string {
  const text = resolveText(catalogues[locale], catalogues.en, key);
  return values ? fillPlaceholders(text, values) : text;
}
