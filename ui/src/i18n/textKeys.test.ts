/// <reference types="node" />
import { readFileSync } from "node:fs";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { pageSources } from "../test/classNames";
import { KeyIndex, unknownKeys } from "../test/textKeys";
import { en } from "./en";
import { es } from "./es";

const srcDir = path.resolve(import.meta.dirname, "..");
const index = new KeyIndex([en, es]);

/** Key-shaped texts that are not catalogue keys, each with the reason. */
const NOT_KEYS: Record<string, string> = {};

describe("catalogue keys the page names", () => {
  it("are in both catalogues, wherever they are written", () => {
    const files = pageSources(srcDir);
    expect(files.map((f) => path.relative(srcDir, f))).toContain(path.join("features", "layout", "palette.ts"));
    const missing = files
      .flatMap((file) => unknownKeys(path.relative(srcDir, file), readFileSync(file, "utf8"), index))
      .filter((found) => !Object.hasOwn(NOT_KEYS, found.text))
      .map((found) => `${found.file}:${found.line}: ${found.text}`);
    expect(missing).toEqual([]);
  });
});

describe("the key scan", () => {
  const catalogue: Record<string, string> = {
    "palette.cmd.lock": "Lock vault",
    "palette.cmd.new": "Add secret",
    "settings.tab.general": "General",
    "settings.tab.security": "Security",
    "trash.purge.days_one": "{count} day",
    "trash.purge.days_other": "{count} days",
    "pair.error.timeout.title": "Timed out",
    "pair.error.timeout.help": "Try again",
  };
  const scan = (source: string, catalogues = [catalogue, catalogue]) =>
    unknownKeys("planted.tsx", source, new KeyIndex(catalogues)).map((found) => found.text);

  it.each([
    ["a misspelt key in a table", `const ROWS = [{ id: "lock", labelKey: "palette.cmd.lok" }];`, ["palette.cmd.lok"]],
    ["a misspelt key in a map", `const TEXT: Record<Id, string> = { lock: "palette.cmds.lock" };`, ["palette.cmds.lock"]],
    ["a misspelt key in a call", `t("palette.cmd.nwe")`, ["palette.cmd.nwe"]],
    ["a misspelt key in an attribute", `<Row labelKey="palette.cmd.lck" />`, ["palette.cmd.lck"]],
    ["a misspelt head of a built key", "t(`settings.tabs.${id}`)", ["settings.tabs.${…}"]],
    ["a misspelt tail of a built key", "t(`pair.error.${kind}.titel`)", ["pair.error.${…}.titel"]],
    ["a misspelt head in a table", `const HEAD = "settings.tabz.";`, ["settings.tabz."]],
  ])("finds %s", (_name, source, expected) => {
    expect(scan(source)).toEqual(expected);
  });

  it("finds a key that only one catalogue holds", () => {
    const spanish = Object.fromEntries(Object.entries(catalogue).filter(([key]) => key !== "palette.cmd.new"));
    expect(scan(`const ROWS = ["palette.cmd.new", "palette.cmd.lock"];`, [catalogue, spanish])).toEqual(["palette.cmd.new"]);
  });

  it("accepts keys, plural bases, groups and built keys, and ignores what is not a key", () => {
    const source = [
      `const ROWS = [{ labelKey: "palette.cmd.lock" }, { labelKey: "palette.cmd.new" }];`,
      `plural("trash.purge.days", n);`,
      `const base = "pair.error.timeout"; t(\`\${base}.title\`);`,
      "t(`settings.tab.${id}`); t(`pair.error.${kind}.help`);",
      `const HEAD = "settings.tab.";`,
      `import { x } from "./palette.cmd.lok";`,
      `const file = "backup.json"; const route = \`/settings/\${tab}\`; const cls = \`quick-row \${on}\`;`,
      `const event = "wenvara.language";`,
    ].join("\n");
    expect(scan(source)).toEqual([]);
  });
});
