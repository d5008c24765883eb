/// <reference types="node" />
import { readFileSync } from "node:fs";
import path from "node:path";
import { compile } from "@tailwindcss/node";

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
