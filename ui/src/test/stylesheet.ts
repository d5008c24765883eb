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

/** The subject compound of a rule: its classes, and the element name it is qualified by (null for any element). */
export interface Compound {
  classes: string[];
  element: string | null;
}

/** An element that carries a class: every class written with it, and its element name (null when a component picks it). */
export interface Carrier {
  classes: ReadonlySet<string>;
  element: string | null;
}

/**
 * The subject compound of a selector when the selector styles every element that carries its
 * classes: no pseudo-class, pseudo-element or attribute anywhere in it (`:root` aside), so neither a
 * state (`:focus`, `[aria-checked]`), a part (`::placeholder`) nor a condition on an ancestor
 * (`.x[data-warn] .y`). Null for any other selector.
 */
function unconditionalSubject(selector: Selector): Compound | null {
  let subject: Compound = { classes: [], element: null };
  for (const part of selector) {
    switch (part.type) {
      case "combinator":
        subject = { classes: [], element: null };
        break;
      case "class":
        subject.classes.push(part.name);
        break;
      case "type":
        subject.element = part.name.toLowerCase();
        break;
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
  return subject.classes.length > 0 ? subject : null;
}

/**
 * For each class, the subject compounds of the rules of a stylesheet that style it on their own:
 * rules at the top level or in cascade layers, never under a condition (`@media`, `@container`,
 * `@supports`: the class would go unstyled where it does not hold), that declare something and
 * whose selector selects the class with no state, part or ancestor condition. `.a:focus` or
 * `.a[data-on]` alone never counts for `a`; `.a.b` counts for `a` and `b`, and whether that
 * covers every element with `a` depends on which classes are written together, as `span.a`
 * depends on the element it is written on.
 */
export function ownRuleSubjects(css: string): Map<string, Compound[]> {
  const found = new Map<string, Compound[]>();
  const visit = (rules: readonly Rule[]) => {
    for (const rule of rules) {
      if (rule.type === "style") {
        const { declarations, importantDeclarations } = rule.value.declarations ?? {};
        if (!declarations?.length && !importantDeclarations?.length) continue;
        for (const selector of rule.value.selectors) {
          const subject = unconditionalSubject(selector);
          if (subject) for (const name of subject.classes) found.set(name, [...(found.get(name) ?? []), subject]);
        }
      } else if (rule.type === "layer-block") {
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
 * Whether rules of its own style every element that carries `name`: for each such element
 * (`carriers`), a rule whose subject compound holds only classes the element carries, qualified
 * by no element name or by the element's own. A component that picks the element itself
 * (`element` null) is never known to be the one a rule names.
 */
export function hasOwnRule(subjects: ReadonlyMap<string, Compound[]>, name: string, carriers: readonly Carrier[]): boolean {
  const compounds = subjects.get(name) ?? [];
  return carriers.every((carrier) =>
    compounds.some(
      (compound) => (compound.element === null || compound.element === carrier.element) && compound.classes.every((c) => c === name || carrier.classes.has(c)),
    ),
  );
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
