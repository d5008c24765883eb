import { describe, expect, it } from "vitest";
import { catalogues } from "./catalogues";

const { en, es } = catalogues;

const placeholders = (text: string) => [...new Set(text.match(/\{[A-Za-z0-9_.]+\}/g) ?? [])].sort();

// Every page source except tests, read as text; new screens are picked up as they are added.
const sources = import.meta.glob<string>(["/src/**/*.{ts,tsx}", "!/src/**/*.test.{ts,tsx}", "!/src/test/**"], {
  query: "?raw",
  import: "default",
  eager: true,
});

/** Keys looked up with a literal first argument of `t(…)`: 't("a.b")', "t('a.b', …)", t(`a.b`). */
function literalLookups(source: string): string[] {
  const calls = source.matchAll(/(?<![\w$])t\(\s*(?:"([^"\\\n]+)"|'([^'\\\n]+)'|`([^`\\$\n]+)`)/g);
  return [...calls].map((m) => m[1] ?? m[2] ?? m[3] ?? "");
}

describe("catalogues", () => {
  it("hold the same keys", () => {
    expect(Object.keys(es).sort()).toEqual(Object.keys(en).sort());
  });

  it("use the same placeholders for each key", () => {
    const differing = Object.keys(en).filter(
      (key) => placeholders(en[key] ?? "").join() !== placeholders(es[key] ?? "").join(),
    );
    expect(differing).toEqual([]);
  });

  it("have no empty text", () => {
    const empty = [en, es].flatMap((catalogue) =>
      Object.entries(catalogue)
        .filter(([, text]) => text.trim() === "")
        .map(([key]) => key),
    );
    expect(empty).toEqual([]);
  });

  it("hold plural keys only in complete pairs and never a bare base", () => {
    const keys = new Set(Object.keys(en));
    const broken = [...keys].flatMap((key) => {
      const match = /^(.+)_(one|other)$/.exec(key);
      if (!match) return [];
      const base = match[1] ?? "";
      const partner = `${base}_${match[2] === "one" ? "other" : "one"}`;
      return keys.has(partner) && !keys.has(base) ? [] : [key];
    });
    expect(broken).toEqual([]);
  });

  it("hold every key the page looks up by literal", () => {
    expect(Object.keys(sources)).toContain("/src/i18n/hooks.ts");
    const missing = Object.entries(sources).flatMap(([path, source]) =>
      literalLookups(source)
        .filter((key) => !Object.hasOwn(en, key))
        .map((key) => `${path}: ${key}`),
    );
    expect(missing).toEqual([]);
  });
});

describe("literalLookups", () => {
  it("finds literal keys in the usual call forms and nothing else", () => {
    const source = [
      `t("nav.status")`,
      `{t('nav.secrets', { count })}`,
      "t(`nav.health`)",
      "i18n.t(\n  'nav.activity')",
      "t(`secrets.add.kind.${kind}`)",
      "t(key)",
      "format(x)",
      "const at = limit(3)",
    ].join("\n");
    expect(literalLookups(source)).toEqual(["nav.status", "nav.secrets", "nav.health", "nav.activity"]);
  });
});
