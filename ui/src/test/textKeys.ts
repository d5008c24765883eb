import ts from "typescript";

// Finds the catalogue keys a page source names anywhere: in `t("…")` calls, but also in the
// tables of keys that are looked up later (palette rows, sort labels, error texts), in JSX
// attributes and in template literals that build a key from a fixed head. A key is recognised by
// its shape and its first segment, which must be one of the catalogue's own namespaces, so file
// names, routes and class names are never read as keys.

/** Where the scan found a key that the catalogue does not hold. */
export interface UnknownKey {
  file: string;
  line: number;
  text: string;
}

const KEY_SHAPE = /^[a-z][A-Za-z0-9]*(?:\.[A-Za-z0-9_]+)+$/;
// A fixed head that a key is built on: "settings.tab." or "secrets.add.kind_".
const HEAD_SHAPE = /^[a-z][A-Za-z0-9]*\.(?:[A-Za-z0-9_]+\.)*[A-Za-z0-9_]*$/;

const escapeRegExp = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");

export class KeyIndex {
  readonly keys: readonly string[];
  private readonly set: ReadonlySet<string>;
  readonly namespaces: ReadonlySet<string>;

  /** The keys every catalogue holds: a key missing from one of them is missing. */
  constructor(catalogues: readonly Readonly<Record<string, string>>[]) {
    const [first, ...rest] = catalogues;
    const keys = Object.keys(first ?? {}).filter((key) => rest.every((other) => Object.hasOwn(other, key)));
    this.keys = keys;
    this.set = new Set(keys);
    this.namespaces = new Set(Object.keys(first ?? {}).map((key) => key.split(".")[0] ?? ""));
  }

  private looksLikeKey(text: string, shape: RegExp): boolean {
    return shape.test(text) && this.namespaces.has(text.split(".")[0] ?? "");
  }

  /**
   * Whether a literal that has a key's shape names catalogue text: a key itself, the base of a
   * plural pair (`base_one`, `base_other`) or a group of keys (`base.title`, `base.body`).
   */
  knowsLiteral(text: string): boolean | null {
    if (this.looksLikeKey(text, KEY_SHAPE)) {
      return (
        this.set.has(text) ||
        (this.set.has(`${text}_one`) && this.set.has(`${text}_other`)) ||
        this.keys.some((key) => key.startsWith(`${text}.`))
      );
    }
    // A head that keys are built on ("settings.tab." + id) must begin at least one key.
    if (this.looksLikeKey(text, HEAD_SHAPE) && /[._]$/.test(text)) {
      return this.keys.some((key) => key.startsWith(text));
    }
    return null;
  }

  /**
   * Whether a template literal with a fixed key head can name catalogue text: some key (or a
   * plural pair's base, or a group's base) fits its fixed parts with anything in the holes.
   * Null when its head is not a key's (a route, a class list).
   */
  knowsTemplate(parts: readonly string[]): boolean | null {
    const head = parts[0] ?? "";
    if (!this.looksLikeKey(head, HEAD_SHAPE)) return null;
    const pattern = parts.map(escapeRegExp).join("[A-Za-z0-9_.]+");
    const exact = new RegExp(`^${pattern}$`);
    const grouped = new RegExp(`^${pattern}(?:_one|_other|\\..+)$`);
    return this.keys.some((key) => exact.test(key) || grouped.test(key));
  }
}

/** Every key-shaped text in one source that the index does not know. */
export function unknownKeys(file: string, source: string, index: KeyIndex): UnknownKey[] {
  const sourceFile = ts.createSourceFile(file, source, ts.ScriptTarget.Latest, true, ts.ScriptKind.TSX);
  const found: UnknownKey[] = [];
  const report = (node: ts.Node, text: string) => {
    const { line } = sourceFile.getLineAndCharacterOfPosition(node.getStart(sourceFile));
    found.push({ file, line: line + 1, text });
  };
  const visit = (node: ts.Node) => {
    if (ts.isStringLiteral(node) || ts.isNoSubstitutionTemplateLiteral(node)) {
      // An import path is never a key.
      if (!ts.isImportDeclaration(node.parent) && !ts.isExportDeclaration(node.parent)) {
        if (index.knowsLiteral(node.text) === false) report(node, node.text);
      }
    } else if (ts.isTemplateExpression(node)) {
      const parts = [node.head.text, ...node.templateSpans.map((span) => span.literal.text)];
      if (index.knowsTemplate(parts) === false) report(node, parts.join("${…}"));
    }
    ts.forEachChild(node, visit);
  };
  visit(sourceFile);
  return found;
}
