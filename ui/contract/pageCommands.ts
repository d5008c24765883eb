/// <reference types="node" />
import path from "node:path";
import ts from "typescript";
import { pageProgram } from "../src/test/classNames";

export interface CommandSite {
  file: string;
  line: number;
}

export interface PageCommands {
  /** Every command name the page sends, with the places that send it. */
  commands: Map<string, CommandSite[]>;
  /** Sends whose command name the type checker cannot pin to string literals. */
  unreadable: (CommandSite & { text: string })[];
}

/**
 * Every command the page sends through `call` of its command layer (the function named `call`
 * exported by `callModule`), found by the type checker wherever it is called, under any name it
 * is imported as, with the command given as a literal or through anything typed as literals.
 */
export function pageCommands(srcDir: string, callModule: string): PageCommands {
  const program = pageProgram(srcDir);
  const checker = program.getTypeChecker();
  const found: PageCommands = { commands: new Map(), unreadable: [] };
  const target = path.resolve(callModule);

  const isCall = (callee: ts.Expression): boolean => {
    let symbol = checker.getSymbolAtLocation(callee);
    if (symbol && symbol.flags & ts.SymbolFlags.Alias) symbol = checker.getAliasedSymbol(symbol);
    const declaration = symbol?.valueDeclaration;
    return (
      declaration !== undefined &&
      ts.isFunctionDeclaration(declaration) &&
      declaration.name?.text === "call" &&
      path.resolve(declaration.getSourceFile().fileName) === target
    );
  };

  const names = (expr: ts.Expression): string[] | null => {
    const type = checker.getTypeAtLocation(expr);
    const members = type.isUnion() ? type.types : [type];
    return members.every((m) => m.isStringLiteral()) ? members.map((m) => (m as ts.StringLiteralType).value) : null;
  };

  for (const file of program.getRootFileNames()) {
    const source = program.getSourceFile(file);
    if (!source) throw new Error(`not in the program: ${file}`);
    const relative = path.relative(path.dirname(srcDir), file);
    const visit = (node: ts.Node) => {
      if (ts.isCallExpression(node) && isCall(node.expression)) {
        const site = { file: relative, line: source.getLineAndCharacterOfPosition(node.getStart()).line + 1 };
        const first = node.arguments[0];
        const commands = first ? names(first) : null;
        if (commands === null) found.unreadable.push({ ...site, text: node.getText() });
        for (const command of commands ?? []) found.commands.set(command, [...(found.commands.get(command) ?? []), site]);
      }
      ts.forEachChild(node, visit);
    };
    visit(source);
  }
  return found;
}
