import { en } from "./en";
import { es } from "./es";

export type Locale = "en" | "es";
export type Catalogue = Readonly<Record<string, string>>;

export const catalogues: Readonly<Record<Locale, Catalogue>> = { en, es };
