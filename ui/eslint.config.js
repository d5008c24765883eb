import js from "@eslint/js";
import { defineConfig } from "eslint/config";
import reactHooks from "eslint-plugin-react-hooks";
import reactRefresh from "eslint-plugin-react-refresh";
import globals from "globals";
import tseslint from "typescript-eslint";
import { featureBoundaries } from "./eslint/featureBoundaries.js";

const noInnerHtml = "Render texts as text; injected HTML is never allowed.";
const noBridgeGlobal = "Reach the native side through the lib/ command wrappers; only lib/bridge.ts touches window.__WENVARA__.";

const noRawInvoke = "Call native commands through lib/commands: its wrappers check each answer's shape before a screen reads it.";
// `invoke` hands on whatever the native side answered, unchecked.
const rawInvoke = { patterns: [{ group: ["**/bridge", "./bridge"], importNames: ["invoke"], message: noRawInvoke }] };

const innerHtml = [
  { selector: "JSXAttribute[name.name='dangerouslySetInnerHTML']", message: noInnerHtml },
  { selector: "Property[key.name='dangerouslySetInnerHTML']", message: noInnerHtml },
  { selector: "AssignmentExpression > MemberExpression.left[property.name=/^(innerHTML|outerHTML)$/]", message: noInnerHtml },
];
// The injected bridge under any spelling: window.__WENVARA__, window["__WENVARA__"], globalThis.__WENVARA__.
const bridgeGlobal = [
  { selector: "MemberExpression[property.name='__WENVARA__']", message: noBridgeGlobal },
  { selector: "MemberExpression[property.value='__WENVARA__']", message: noBridgeGlobal },
  { selector: "Identifier[name='__WENVARA__']:not(MemberExpression > .property, TSPropertySignature > .key)", message: noBridgeGlobal },
];

export default defineConfig(
  { ignores: ["dist", "node_modules", "native", "test-results"] },
  {
    files: ["**/*.{ts,tsx}"],
    extends: [js.configs.recommended, tseslint.configs.strict],
    languageOptions: {
      ecmaVersion: 2022,
      globals: globals.browser,
    },
    plugins: {
      "react-hooks": reactHooks,
      "react-refresh": reactRefresh,
      wenvara: { rules: { "feature-boundaries": featureBoundaries } },
    },
    rules: {
      ...reactHooks.configs.recommended.rules,
      "react-refresh/only-export-components": ["warn", { allowConstantExport: true }],
      "wenvara/feature-boundaries": "error",
      "no-restricted-syntax": ["error", ...innerHtml, ...bridgeGlobal],
      "no-restricted-imports": ["error", rawInvoke],
    },
  },
  {
    // The one caller that checks answers, and the file dialogs, whose answers are read as unknown.
    files: ["src/lib/commands/call.ts", "src/lib/fileDialogs.ts", "src/test/**", "src/**/*.test.{ts,tsx}", "contract/commandsFixture/**"],
    rules: { "no-restricted-imports": "off" },
  },
  {
    // The bridge itself, and the tests and fakes that stand in for the shell's injected bridge.
    files: ["src/lib/bridge.ts", "src/test/**", "src/**/*.test.{ts,tsx}", "contract/commandsFixture/**"],
    rules: { "no-restricted-syntax": ["error", ...innerHtml] },
  },
  {
    files: ["vite.config.ts", "eslint.config.js", "eslint/**/*.js", "vite/**/*.ts", "browser/**/*.{ts,js}", "program/**/*.ts", "contract/**/*.ts"],
    languageOptions: { globals: globals.node },
  },
);
