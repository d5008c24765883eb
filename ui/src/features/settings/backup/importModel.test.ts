import { describe, expect, it } from "vitest";
import { translate } from "../../../i18n";
import type { ImportPreviewItem } from "../../../lib/types";
import {
  commitReadiness,
  effectiveImportRows,
  importAllRows,
  importErrorText,
  importFailedText,
  importPlan,
  initialPlanRows,
  skipConflictRows,
  type PlanRow,
  type VaultNames,
} from "./importModel";

const t = (key: string, values?: Record<string, unknown>) => translate("en", key, values);

const names: VaultNames = { live: new Set(["LIVE_KEY"]), deleted: new Set(["OLD_KEY"]) };

function item(index: number, name: string, conflict: ImportPreviewItem["conflict"] = "none"): ImportPreviewItem {
  return { index, name, title: name.toLowerCase(), kind: "login", fields: [], tags: [], urls: [], folder: null, conflict };
}

describe("effectiveImportRows", () => {
  it.each<[string, PlanRow, Partial<ReturnType<typeof effectiveImportRows>[number]>]>([
    ["free name keeps import", { name: "NEW_KEY", choice: "import" }, { conflict: "none", options: ["import", "skip"], choice: "import" }],
    ["free name keeps a skip", { name: "NEW_KEY", choice: "skip" }, { conflict: "none", choice: "skip" }],
    ["update given a free name becomes import", { name: "NEW_KEY", choice: "update" }, { conflict: "none", choice: "import" }],
    ["edited to a live name: import becomes skip", { name: "LIVE_KEY", choice: "import" }, { conflict: "exists", options: ["update", "skip"], choice: "skip" }],
    ["a live name may be updated", { name: "LIVE_KEY", choice: "update" }, { conflict: "exists", choice: "update" }],
    ["edited to a trashed name: forced skip", { name: "OLD_KEY", choice: "update" }, { conflict: "trashed", options: ["skip"], choice: "skip" }],
    ["a leading digit is invalid", { name: "1PASSWORD", choice: "import" }, { valid: false }],
    ["lower case is invalid", { name: "Key", choice: "import" }, { valid: false }],
    ["an empty name is invalid", { name: "", choice: "import" }, { valid: false }],
    ["digits and underscores after the letter", { name: "A_1", choice: "import" }, { valid: true }],
  ])("%s", (_, row, expected) => {
    expect(effectiveImportRows([row], names)[0]).toMatchObject(expected);
  });

  it("uses the edited name, not the conflict the preview reported", () => {
    const [row] = initialPlanRows([item(0, "LIVE_KEY", "exists")]);
    expect(row).toEqual({ name: "LIVE_KEY", choice: "skip" });
    expect(effectiveImportRows([{ name: "FRESH", choice: row?.choice ?? "import" }], names)[0]).toMatchObject({ conflict: "none", choice: "skip" });
  });

  it("marks duplicates among selected rows only", () => {
    const rows: PlanRow[] = [
      { name: "SAME", choice: "import" },
      { name: "SAME", choice: "import" },
      { name: "SAME", choice: "skip" },
      { name: "OTHER", choice: "import" },
    ];
    expect(effectiveImportRows(rows, names).map((r) => r.duplicate)).toEqual([true, true, false, false]);
    rows[1] = { name: "SAME", choice: "skip" };
    expect(effectiveImportRows(rows, names).map((r) => r.duplicate)).toEqual([false, false, false, false]);
  });
});

describe("bulk actions and readiness", () => {
  const rows: PlanRow[] = [
    { name: "NEW_A", choice: "skip" },
    { name: "LIVE_KEY", choice: "update" },
    { name: "OLD_KEY", choice: "skip" },
  ];

  it("Import all touches only rows without a conflict; Skip all conflicts only the others", () => {
    const effective = effectiveImportRows(rows, names);
    expect(importAllRows(rows, effective).map((r) => r.choice)).toEqual(["import", "update", "skip"]);
    expect(skipConflictRows(importAllRows(rows, effective), effective).map((r) => r.choice)).toEqual(["import", "skip", "skip"]);
  });

  it.each<[string, PlanRow[], { selected: number; blocked: boolean }]>([
    ["nothing selected", [{ name: "A", choice: "skip" }], { selected: 0, blocked: false }],
    ["an invalid skipped row does not block", [{ name: "1X", choice: "skip" }, { name: "A", choice: "import" }], { selected: 1, blocked: false }],
    ["an invalid selected row blocks", [{ name: "1X", choice: "import" }], { selected: 1, blocked: true }],
    ["a duplicate blocks", [{ name: "A", choice: "import" }, { name: "A", choice: "import" }], { selected: 2, blocked: true }],
  ])("%s", (_, planRows, expected) => {
    expect(commitReadiness(effectiveImportRows(planRows, names))).toEqual(expected);
  });
});

describe("importPlan", () => {
  it("has one entry per item in preview order, with the override only for changed names", () => {
    const items = [item(4, "GITHUB"), item(7, "LIVE_KEY", "exists"), item(9, "MAIL")];
    const rows: PlanRow[] = [
      { name: "GITHUB", choice: "import" },
      { name: "LIVE_KEY", choice: "update" },
      { name: "MAIL_WORK", choice: "skip" },
    ];
    expect(importPlan(items, effectiveImportRows(rows, names), "space-1")).toEqual([
      { index: 4, action: "add", name_override: null, space_id: "space-1" },
      { index: 7, action: "update", name_override: null, space_id: "space-1" },
      { index: 9, action: "skip", name_override: "MAIL_WORK", space_id: "space-1" },
    ]);
    expect(importPlan(items.slice(0, 1), effectiveImportRows(rows.slice(0, 1), names), null)[0]?.space_id).toBeNull();
  });
});

describe("importErrorText", () => {
  it.each<[string, unknown, string]>([
    ["locked", { code: "locked", kind: "daemon", message: "vault is locked" }, "Vault is locked. Unlock first."],
    [
      "malformed, prefix dropped",
      { code: "import_malformed", kind: "local", message: "malformed export:   line 3: missing column" },
      "The export file is damaged or incomplete: line 3: missing column",
    ],
    ["a catalogued code", { code: "import_io", kind: "local", message: "open failed: ENOENT" }, "The file could not be opened."],
    ["not previewed", { code: "import_not_previewed", kind: "local", message: "x" }, "Preview the file before importing it."],
    ["another code", { code: "bad_argument", kind: "local", message: "import format is required" }, "bad_argument: import format is required"],
    ["a plain text", "Command import_preview not found", "Command import_preview not found"],
  ])("%s", (_, error, text) => {
    expect(importErrorText(error, t)).toBe(text);
  });
});

describe("importFailedText", () => {
  it.each([
    ["already_exists", "a secret with this name exists (or is in the trash)"],
    ["space_failed", "stored, but not added to the Space"],
    ["bad_index", "failed (bad_index)"],
    ["other", "failed (other)"],
  ])("%s", (code, text) => {
    expect(importFailedText(code, t)).toBe(text);
  });
});
