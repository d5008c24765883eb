/// <reference types="node" />
import path from "node:path";
import ts from "typescript";
import { pageProgram } from "../src/test/classNames";

export interface CommandSite {
  file: string;
  line: number;
}

/** A function through which the page sends a command to the native side: its name and the file that declares it. */
export interface Sender {
  module: string;
  name: string;
}

export interface PageCommands {
  /** Every command name the page sends, with the places that send it. */
  commands: Map<string, CommandSite[]>;
  /**
   * Sends whose command name the type checker cannot pin to string literals, and senders used
   * other than by calling them or naming them again (passed on as a value, a mutable alias): what
   * those send cannot be read.
   */
  unreadable: (CommandSite & { text: string })[];
}

/** The global the shell injects, whose `invoke` sends a command; only `home` (the bridge module) may touch it. */
export interface BridgeGlobal {
  name: string;
  home: string;
}

/**
 * Every command the page sends through its senders (the command layer's `call`, the bridge's own
 * `invoke`), found by the type checker wherever they are called: under any name they are imported
 * as or given by a `const` alias, with the command given as a literal or through anything typed as
 * literals. A sender that hands its own first parameter on to another sender is the layer itself,
 * not a send. The injected global itself (`window.__WENVARA__.invoke("…")`, however spelled) is read
 * too outside its home: an `invoke` call on it is a send; any other use of it cannot be read.
 */
export function pageCommands(srcDir: string, senders: readonly Sender[], global?: BridgeGlobal): PageCommands {
  const program = pageProgram(srcDir);
  const checker = program.getTypeChecker();
  const found: PageCommands = { commands: new Map(), unreadable: [] };
  const targets = senders.map((s) => ({ file: path.resolve(s.module), name: s.name }));

  const declarationOf = (node: ts.Node): ts.Declaration | undefined => {
    let symbol = checker.getSymbolAtLocation(node);
    if (symbol && symbol.flags & ts.SymbolFlags.Alias) symbol = checker.getAliasedSymbol(symbol);
    return symbol?.valueDeclaration;
  };

  const senderDeclarations = new Set<ts.Declaration>();
  for (const file of program.getRootFileNames()) {
    const source = program.getSourceFile(file);
    const target = targets.find((t) => t.file === path.resolve(file));
    if (!source || !target) continue;
    for (const statement of source.statements) {
      if (ts.isFunctionDeclaration(statement) && statement.name?.text === target.name) senderDeclarations.add(statement);
    }
  }
  const missing = targets.filter((t) => ![...senderDeclarations].some((d) => path.resolve(d.getSourceFile().fileName) === t.file && (d as ts.FunctionDeclaration).name?.text === t.name));
  if (missing.length > 0) throw new Error(`no such sender: ${missing.map((t) => `${t.name} in ${t.file}`).join(", ")}`);

  /** The sender a name stands for, through `const` aliases; undefined for anything else. */
  const senderOf = (node: ts.Node, depth = 0): ts.Declaration | undefined => {
    const declaration = declarationOf(node);
    if (!declaration || depth > 8) return undefined;
    if (senderDeclarations.has(declaration)) return declaration;
    if (
      ts.isVariableDeclaration(declaration) &&
      ts.getCombinedNodeFlags(declaration) & ts.NodeFlags.Const &&
      declaration.initializer &&
      ts.isIdentifier(declaration.initializer)
    ) {
      return senderOf(declaration.initializer, depth + 1);
    }
    return undefined;
  };

  const names = (expr: ts.Expression): string[] | null => {
    const type = checker.getTypeAtLocation(expr);
    const members = type.isUnion() ? type.types : [type];
    return members.every((m) => m.isStringLiteral()) ? members.map((m) => (m as ts.StringLiteralType).value) : null;
  };

  /** A sender calling another with its own first parameter: the command layer handing its sends on. */
  const forwards = (call: ts.CallExpression): boolean => {
    const first = call.arguments[0];
    if (!first || !ts.isIdentifier(first)) return false;
    const parameter = declarationOf(first);
    return parameter !== undefined && ts.isParameter(parameter) && senderDeclarations.has(parameter.parent as ts.Declaration) && parameter.parent.parameters[0] === parameter;
  };

  /** Where a name that stands for a sender is only named again, not used: its declaration, an import or export, a type, a `const` alias. */
  const onlyNamed = (name: ts.Identifier): boolean => {
    const parent = name.parent;
    if (ts.isTypeQueryNode(parent)) return true;
    if ((ts.isFunctionDeclaration(parent) || ts.isVariableDeclaration(parent)) && parent.name === name) return true;
    if (ts.isImportSpecifier(parent) || ts.isExportSpecifier(parent) || ts.isImportClause(parent)) return true;
    return ts.isVariableDeclaration(parent) && parent.initializer === name && ts.getCombinedNodeFlags(parent) & ts.NodeFlags.Const ? true : false;
  };

  for (const file of program.getRootFileNames()) {
    const source = program.getSourceFile(file);
    if (!source) throw new Error(`not in the program: ${file}`);
    const relative = path.relative(path.dirname(srcDir), file);
    const siteOf = (node: ts.Node) => ({ file: relative, line: source.getLineAndCharacterOfPosition(node.getStart()).line + 1 });
    const home = global !== undefined && path.resolve(file) === path.resolve(global.home);
    const visit = (node: ts.Node) => {
      const access = global === undefined || home ? undefined : globalAccess(node, global.name);
      if (access !== undefined) {
        const call = invokeOn(access);
        const commands = call?.arguments[0] ? names(call.arguments[0]) : null;
        if (call === undefined || commands === null) found.unreadable.push({ ...siteOf(access), text: (call ?? access.parent).getText() });
        else for (const command of commands) found.commands.set(command, [...(found.commands.get(command) ?? []), siteOf(call)]);
      }
      if (ts.isIdentifier(node) && senderOf(node) !== undefined && !onlyNamed(node)) {
        const call = node.parent;
        if (ts.isCallExpression(call) && call.expression === node) {
          const first = call.arguments[0];
          const commands = first ? names(first) : null;
          if (commands === null) {
            if (!forwards(call)) found.unreadable.push({ ...siteOf(call), text: call.getText() });
          } else {
            for (const command of commands) found.commands.set(command, [...(found.commands.get(command) ?? []), siteOf(call)]);
          }
        } else {
          found.unreadable.push({ ...siteOf(node), text: node.parent.getText() });
        }
      }
      ts.forEachChild(node, visit);
    };
    visit(source);
  }
  return found;
}

/** The expression that reads the global `name` at `node`: `x.name`, `x["name"]`, a destructured `{ name }`; else undefined. */
function globalAccess(node: ts.Node, name: string): ts.Node | undefined {
  if ((ts.isPropertyAccessExpression(node) && node.name.text === name) || (ts.isElementAccessExpression(node) && ts.isStringLiteralLike(node.argumentExpression) && node.argumentExpression.text === name)) {
    return node;
  }
  if (ts.isBindingElement(node) && (node.propertyName ?? node.name).getText() === name) return node;
  return undefined;
}

/** The `invoke(…)` call made directly on the global's access (`g.invoke(…)`, `g?.invoke(…)`), else undefined. */
function invokeOn(access: ts.Node): ts.CallExpression | undefined {
  const member = access.parent;
  if (!ts.isPropertyAccessExpression(member) || member.expression !== access || member.name.text !== "invoke") return undefined;
  const call = member.parent;
  return ts.isCallExpression(call) && call.expression === member ? call : undefined;
}
