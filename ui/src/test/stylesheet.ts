/// <reference types="node" />
import { readFileSync } from "node:fs";
import path from "node:path";
import { compile } from "@tailwindcss/node";
import { transform, type Rule, type Selector } from "lightningcss";

/** Class names in a stylesheet's selectors, unescaped (`text-\[11px\]` reads `text-[11px]`). */
export function selectorClasses(css: string): Set<string> {
  const found = new Set<string>();
  const withoutComments = css.replace(/\/\*[\s\S]*?\*\//g, "");
  // Only selector text: what stands before a block's opening brace, never declarations or URLs.
  for (const prelude of withoutComments.matchAll(/([^{};]*)\{/g)) {
    const selector = prelude[1] ?? "";
    if (selector.trim().startsWith("@")) continue;
    for (const match of selector.matchAll(/\.((?:\\[0-9a-fA-F]{1,6} ?|\\[^0-9a-fA-F]|[\w-])+)/g)) {
      const raw = match[1] ?? "";
      found.add(
        raw.replace(/\\([0-9a-fA-F]{1,6}) ?|\\(.)/g, (_, hex: string | undefined, char: string | undefined) =>
          hex ? String.fromCodePoint(parseInt(hex, 16)) : (char ?? ""),
        ),
      );
    }
  }
  return found;
}

/**
 * The classes of a selector's subject compound when the selector styles every element that carries
 * them: no pseudo-class, pseudo-element or attribute anywhere in it (`:root` aside), so neither a
 * state (`:focus`, `[aria-checked]`), a part (`::placeholder`) nor a condition on an ancestor
 * (`.x[data-warn] .y`). Null for any other selector.
 */
function unconditionalSubject(selector: Selector): string[] | null {
  let subject: string[] = [];
  for (const part of selector) {
    switch (part.type) {
      case "combinator":
        subject = [];
        break;
      case "class":
        subject.push(part.name);
        break;
      case "type":
      case "universal":
      case "id":
      case "namespace":
        break;
      case "pseudo-class":
        if (part.kind !== "root") return null;
        break;
      default:
        return null;
    }
  }
  return subject.length > 0 ? subject : null;
}

/**
 * For each class, the subject compounds (their class lists) of the rules of a stylesheet that style
 * it on their own: top-level rules, inside at-rules or not, that declare something and whose
 * selector selects the class with no state, part or ancestor condition. `.a:focus` or
 * `.a[data-on]` alone never counts for `a`; `.a.b` counts for `a` and `b`, and whether that
 * covers every element with `a` depends on which classes are written together.
 */
export function ownRuleSubjects(css: string): Map<string, string[][]> {
  const found = new Map<string, string[][]>();
  const visit = (rules: readonly Rule[]) => {
    for (const rule of rules) {
      if (rule.type === "style") {
        const { declarations, importantDeclarations } = rule.value.declarations ?? {};
        if (!declarations?.length && !importantDeclarations?.length) continue;
        for (const selector of rule.value.selectors) {
          const subject = unconditionalSubject(selector);
          for (const name of subject ?? []) found.set(name, [...(found.get(name) ?? []), subject ?? []]);
        }
      } else if (rule.type === "media" || rule.type === "supports" || rule.type === "layer-block" || rule.type === "container") {
        visit(rule.value.rules);
      }
    }
  };
  transform({
    filename: "page.css",
    code: Buffer.from(css),
    errorRecovery: true,
    visitor: {
      StyleSheet(sheet) {
        visit(sheet.rules);
      },
    },
  });
  return found;
}

/**
 * Whether rules of its own style every element that carries `name`: for each set of classes such an
 * element may carry (`together`, each with `name`), a rule whose subject compound holds only classes
 * of that set.
 */
export function hasOwnRule(subjects: ReadonlyMap<string, string[][]>, name: string, together: readonly ReadonlySet<string>[]): boolean {
  const compounds = subjects.get(name) ?? [];
  return together.every((classes) => compounds.some((compound) => compound.every((c) => c === name || classes.has(c))));
}

/**
 * The page's stylesheet as the build makes it: the entry stylesheet through Tailwind, with the
 * utilities generated for the given candidates (the build's scanner finds at least these).
 */
export async function buildStylesheet(entry: string, candidates: Iterable<string>): Promise<string> {
  const compiler = await compile(readFileSync(entry, "utf8"), {
    base: path.dirname(entry),
    from: entry,
    onDependency: () => undefined,
  });
  return compiler.build([...candidates]);
}
