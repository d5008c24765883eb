/// <reference types="node" />
import { readdirSync, readFileSync } from "node:fs";
import path from "node:path";
import ts from "typescript";
import type { Carrier } from "./stylesheet";

/** Where a class name is written. */
export interface ClassSite {
  file: string;
  line: number;
}

export interface ClassScan {
  /** Every class name the page writes, with the places that write it. */
  written: Map<string, ClassSite[]>;
  /**
   * For each class name, every distinct element that may carry it: the set of names it carries
   * (itself included) and its element name, null where a component is given the class.
   */
  together: Map<string, Carrier[]>;
  /** Class expressions whose possible values the scan cannot see; each is a fault of the scan's input. */
  unreadable: (ClassSite & { text: string })[];
}

/** Attributes that carry class names: `className` itself and props such as `iconClassName`. */
const CLASS_ATTRIBUTE = /^(className|[a-zA-Z]+ClassName)$/;

/** The page's source files: everything under `src/` except tests and test support. */
export function pageSources(srcDir: string): string[] {
  const files: string[] = [];
  const walk = (dir: string) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) {
        if (full !== path.join(srcDir, "test")) walk(full);
      } else if (/\.tsx?$/.test(entry.name) && !/\.test\.tsx?$/.test(entry.name) && !entry.name.endsWith(".d.ts")) {
        files.push(full);
      }
    }
  };
  walk(srcDir);
  return files.sort();
}

/** The page's sources as the type checker sees them, with the compiler settings the page builds with. */
export function pageProgram(srcDir: string): ts.Program {
  return ts.createProgram(pageSources(srcDir), {
    target: ts.ScriptTarget.ES2022,
    module: ts.ModuleKind.ESNext,
    moduleResolution: ts.ModuleResolutionKind.Bundler,
    jsx: ts.JsxEmit.ReactJSX,
    strict: true,
    noEmit: true,
    skipLibCheck: true,
    allowImportingTsExtensions: true,
    types: ["vite/client"],
  });
}

function record(scan: ClassScan, values: readonly string[], site: ClassSite, element: string | null) {
  for (const value of values) {
    const names = new Set(value.split(/\s+/).filter(Boolean));
    for (const name of names) {
      const sites = scan.written.get(name);
      if (sites) sites.push(site);
      else scan.written.set(name, [site]);
      const carriers = scan.together.get(name) ?? [];
      const same = (c: Carrier) => c.element === element && c.classes.size === names.size && [...names].every((n) => c.classes.has(n));
      if (!carriers.some(same)) carriers.push({ classes: names, element });
      scan.together.set(name, carriers);
    }
  }
}

/**
 * The element name of the JSX element an attribute or spread props object is written on; null
 * for a component (its own markup picks the element) or where the object goes elsewhere.
 */
function elementOf(node: ts.Node): string | null {
  let at: ts.Node = node;
  // A props object spread onto an element: `const props = { className }` then `<i {...props} />`
  // is followed no further than the object itself; only an attribute or a literal spread is placed.
  if (ts.isPropertyAssignment(at) || ts.isShorthandPropertyAssignment(at)) {
    const object = at.parent;
    if (!ts.isObjectLiteralExpression(object) || !ts.isJsxSpreadAttribute(object.parent)) return null;
    at = object.parent;
  }
  const attributes = at.parent;
  if (!attributes || !ts.isJsxAttributes(attributes)) return null;
  const tag = attributes.parent.tagName;
  return ts.isIdentifier(tag) && /^[a-z]/.test(tag.text) ? tag.text : null;
}

/** Every combination of the parts' values, joined; null when any part cannot be read. */
function product(parts: (readonly string[] | null)[], separator = ""): string[] | null {
  let out: string[] = [""];
  for (const part of parts) {
    if (part === null) return null;
    const next: string[] = [];
    for (const head of out) for (const value of part) next.push(head === "" ? value : value === "" ? head : head + separator + value);
    out = next;
    if (out.length > 4096) return null;
  }
  return out;
}

function union(...parts: (readonly string[] | null)[]): string[] | null {
  const out: string[] = [];
  for (const part of parts) {
    if (part === null) return null;
    out.push(...part);
  }
  return out;
}

/**
 * Reads class names that a page writes: in `className`-like JSX attributes, through conditionals,
 * template strings, joined arrays and constants, and through the type checker where a value's type is
 * a union of string literals. A prop named like a class attribute that a component passes on is not
 * read here, but for its default value: its callers' attributes are.
 */
export function scanClassNames(srcDir: string, extraHtml: string[] = []): ClassScan {
  const program = pageProgram(srcDir);
  const checker = program.getTypeChecker();
  const scan: ClassScan = { written: new Map(), together: new Map(), unreadable: [] };

  // The name in a shorthand `{ className }` stands for the variable of that name, not the property.
  const symbolOf = (name: ts.Identifier) =>
    ts.isShorthandPropertyAssignment(name.parent) && name.parent.name === name
      ? checker.getShorthandAssignmentValueSymbol(name.parent)
      : checker.getSymbolAtLocation(name);

  /**
   * A class prop the component passes on: its callers' attributes are read where they are written,
   * so here it adds nothing but its default value, if it has one. Null for any other expression.
   */
  const forwardedProp = (expr: ts.Expression, depth: number): string[] | null => {
    const name = ts.isIdentifier(expr) ? expr : ts.isPropertyAccessExpression(expr) ? expr.name : null;
    if (name === null || !ts.isIdentifier(name) || !CLASS_ATTRIBUTE.test(name.text)) return null;
    const symbol = symbolOf(name);
    const declaration = symbol?.valueDeclaration ?? symbol?.declarations?.[0];
    if (!declaration) return null;
    // A destructured parameter, or a property of the props object.
    if (ts.isBindingElement(declaration) || ts.isParameter(declaration)) {
      return declaration.initializer ? union([""], values(declaration.initializer, depth + 1)) : [""];
    }
    return ts.isPropertySignature(declaration) ? [""] : null;
  };

  const fromType = (expr: ts.Expression): string[] | null => {
    const type = checker.getTypeAtLocation(expr);
    const members = type.isUnion() ? type.types : [type];
    const out: string[] = [];
    for (const member of members) {
      if (member.isStringLiteral()) out.push(member.value);
      else if (member.flags & (ts.TypeFlags.Undefined | ts.TypeFlags.Null | ts.TypeFlags.BooleanLiteral)) out.push("");
      else return null;
    }
    return out;
  };

  const fromConstant = (expr: ts.Identifier, depth: number): string[] | null => {
    const declaration = symbolOf(expr)?.valueDeclaration;
    if (
      declaration &&
      ts.isVariableDeclaration(declaration) &&
      declaration.initializer &&
      ts.getCombinedNodeFlags(declaration) & ts.NodeFlags.Const
    ) {
      return values(declaration.initializer, depth + 1);
    }
    return null;
  };

  const returnsOf = (body: ts.ConciseBody, depth: number): string[] | null => {
    if (!ts.isBlock(body)) return values(body, depth);
    const found: (string[] | null)[] = [];
    const visit = (node: ts.Node) => {
      if (ts.isReturnStatement(node) && node.expression) found.push(values(node.expression, depth));
      else if (!ts.isFunctionLike(node)) ts.forEachChild(node, visit);
    };
    visit(body);
    return found.length ? union(...found) : null;
  };

  const joinedArray = (expr: ts.CallExpression, depth: number): string[] | null => {
    // `[a, b].join(" ")` and `[a, b].filter(Boolean).join(" ")`
    if (!ts.isPropertyAccessExpression(expr.expression) || expr.expression.name.text !== "join") return null;
    let target = expr.expression.expression;
    if (
      ts.isCallExpression(target) &&
      ts.isPropertyAccessExpression(target.expression) &&
      target.expression.name.text === "filter"
    ) {
      target = target.expression.expression;
    }
    if (!ts.isArrayLiteralExpression(target)) return null;
    return product(
      target.elements.map((element) => values(element as ts.Expression, depth)),
      " ",
    );
  };

  function values(expr: ts.Expression, depth = 0): string[] | null {
    if (depth > 12) return null;
    if (ts.isStringLiteral(expr) || ts.isNoSubstitutionTemplateLiteral(expr)) return [expr.text];
    if (ts.isTemplateExpression(expr)) {
      const parts: (string[] | null)[] = [[expr.head.text]];
      for (const span of expr.templateSpans) parts.push(values(span.expression, depth), [span.literal.text]);
      return product(parts);
    }
    if (ts.isParenthesizedExpression(expr) || ts.isAsExpression(expr) || ts.isNonNullExpression(expr) || ts.isSatisfiesExpression(expr)) {
      return values(expr.expression, depth);
    }
    if (ts.isConditionalExpression(expr)) return union(values(expr.whenTrue, depth), values(expr.whenFalse, depth));
    if (ts.isBinaryExpression(expr)) {
      const op = expr.operatorToken.kind;
      if (op === ts.SyntaxKind.PlusToken) return product([values(expr.left, depth), values(expr.right, depth)]);
      if (op === ts.SyntaxKind.AmpersandAmpersandToken) return union([""], values(expr.right, depth));
      if (op === ts.SyntaxKind.BarBarToken || op === ts.SyntaxKind.QuestionQuestionToken) {
        return union(values(expr.left, depth), values(expr.right, depth));
      }
    }
    if (expr.kind === ts.SyntaxKind.UndefinedKeyword || expr.kind === ts.SyntaxKind.NullKeyword) return [""];
    if (ts.isIdentifier(expr) && expr.text === "undefined") return [""];
    if (expr.kind === ts.SyntaxKind.FalseKeyword) return [""];
    if (ts.isArrowFunction(expr) || ts.isFunctionExpression(expr)) return returnsOf(expr.body, depth);
    if (ts.isCallExpression(expr)) {
      const joined = joinedArray(expr, depth);
      if (joined) return joined;
    }
    const forwarded = forwardedProp(expr, depth);
    if (forwarded) return forwarded;
    const typed = fromType(expr);
    if (typed) return typed;
    if (ts.isIdentifier(expr)) return fromConstant(expr, depth);
    return null;
  }

  for (const file of program.getRootFileNames()) {
    const source = program.getSourceFile(file);
    if (!source) throw new Error(`not in the program: ${file}`);
    const relative = path.relative(path.dirname(srcDir), file);
    const read = (node: ts.Node, expr: ts.Expression | undefined) => {
      const site = { file: relative, line: source.getLineAndCharacterOfPosition(node.getStart()).line + 1 };
      const found = expr ? values(expr) : [""];
      if (found === null) scan.unreadable.push({ ...site, text: node.getText() });
      else record(scan, found, site, elementOf(node));
    };
    const isClassKey = (key: ts.PropertyName) => (ts.isIdentifier(key) || ts.isStringLiteral(key)) && CLASS_ATTRIBUTE.test(key.text);
    const visit = (node: ts.Node) => {
      if (ts.isJsxAttribute(node) && ts.isIdentifier(node.name) && CLASS_ATTRIBUTE.test(node.name.text) && node.initializer) {
        const init = node.initializer;
        read(node, ts.isJsxExpression(init) ? init.expression : init);
      } else if (ts.isPropertyAssignment(node) && isClassKey(node.name)) {
        // Props assembled in an object and spread onto an element, the key written plain or quoted.
        read(node, node.initializer);
      } else if (ts.isShorthandPropertyAssignment(node) && CLASS_ATTRIBUTE.test(node.name.text)) {
        read(node, node.name);
      }
      ts.forEachChild(node, visit);
    };
    visit(source);
  }

  for (const html of extraHtml) {
    const text = readFileSync(html, "utf8");
    for (const match of text.matchAll(/<([a-zA-Z][\w-]*)\b[^>]*?\sclass="([^"]*)"/g)) {
      const line = text.slice(0, match.index).split("\n").length;
      record(scan, [match[2] ?? ""], { file: path.relative(path.dirname(srcDir), html), line }, (match[1] ?? "").toLowerCase());
    }
  }
  return scan;
}
