import { ESLint } from "eslint";
import path from "node:path";
import { describe, expect, it } from "vitest";

const UI = path.resolve(import.meta.dirname, "../..");
const RULE = "no-restricted-syntax";
let eslint: ESLint | undefined;

/** The rule ids the page's lint setup reports for `code` written in the file at `file` (relative to ui/). */
async function reported(code: string, file: string): Promise<string[]> {
  eslint ??= new ESLint({ cwd: UI });
  const [result] = await eslint.lintText(code, { filePath: path.join(UI, file) });
  return (result?.messages ?? []).map((m) => m.ruleId ?? m.message);
}

// Lint keeps the injected bridge behind lib/bridge.ts: a screen reaching for it directly fails.
describe("the lint rule on the injected bridge", { timeout: 60_000 }, () => {
  it.each<[string, string, string, boolean]>([
    ["a component calling it directly", "src/features/activity/Direct.tsx", "export const run = () => window.__WENVARA__?.invoke('audit_log', {});\n", true],
    ["a component reading it by a computed name", "src/features/activity/Direct.tsx", "export const bridge = window['__WENVARA__'];\n", true],
    ["a component taking it apart", "src/lib/direct.ts", "const { __WENVARA__: bridge } = window;\nexport { bridge };\n", true],
    ["the bridge module itself", "src/lib/bridge.ts", "export const bridge = window.__WENVARA__;\n", false],
    ["a test's stand-in", "src/lib/some.test.ts", "export const bridge = window.__WENVARA__;\n", false],
  ])("%s", async (_, file, code, refused) => {
    expect((await reported(code, file)).includes(RULE)).toBe(refused);
  });
});

// The bridge's invoke hands on answers unchecked: only the command layer's call may import it.
describe("the lint rule on the bridge's invoke", { timeout: 60_000 }, () => {
  it.each<[string, string, string, boolean]>([
    ["a component importing it", "src/features/activity/Direct.tsx", "import { invoke } from \"../../lib/bridge\";\nexport const run = () => invoke(\"audit_log\");\n", true],
    ["a lib module importing it", "src/lib/direct.ts", "import { invoke } from \"./bridge\";\nexport const run = () => invoke(\"audit_log\");\n", true],
    ["a component importing the bridge's listen", "src/features/activity/Direct.tsx", "import { listen } from \"../../lib/bridge\";\nexport { listen };\n", false],
    ["the command layer's call", "src/lib/commands/call.ts", "import { invoke } from \"../bridge\";\nexport const run = () => invoke(\"audit_log\");\n", false],
  ])("%s", async (_, file, code, refused) => {
    expect((await reported(code, file)).includes("no-restricted-imports")).toBe(refused);
  });
});
