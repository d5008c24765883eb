import { describe, expect, it } from "vitest";
import { translate } from "../../../i18n";
import type { ImportPreviewItem } from "../../../lib/types";
import { effectiveImportRow, importErrorText, importFailedText, initialPlanRows, type PlanRow, type VaultNames } from "./importModel";
import { createImportPlan } from "./importPlan";

const t = (key: string, values?: Record<string, unknown>) => translate("en", key, values);

const names: VaultNames = { live: new Set(["LIVE_KEY"]), deleted: new Set(["OLD_KEY"]) };

function item(index: number, name: string, conflict: ImportPreviewItem["conflict"] = "none"): ImportPreviewItem {
  return { index, name, title: name.toLowerCase(), kind: "login", fields: [], tags: [], urls: [], folder: null, conflict };
}

describe("effectiveImportRow", () => {
  it.each<[string, PlanRow, Partial<ReturnType<typeof effectiveImportRow>>]>([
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
    expect(effectiveImportRow(row, names)).toMatchObject(expected);
  });

  it("uses the edited name, not the conflict the preview reported", () => {
    const [row] = initialPlanRows([item(0, "LIVE_KEY", "exists")]);
    expect(row).toEqual({ name: "LIVE_KEY", choice: "skip" });
    expect(effectiveImportRow({ name: "FRESH", choice: row?.choice ?? "import" }, names)).toMatchObject({ conflict: "none", choice: "skip" });
  });
});

describe("the import plan", () => {
  const planOf = (...itemNames: string[]) => createImportPlan(itemNames.map((name, i) => item(i, name, names.live.has(name) ? "exists" : "none")), names);
  const duplicates = (plan: ReturnType<typeof planOf>) => Array.from({ length: plan.size }, (_, i) => plan.row(i).duplicate);

  it("marks duplicates among selected rows only, and follows each change", () => {
    const plan = planOf("SAME", "SAME", "SAME", "OTHER");
    plan.setChoice(2, "skip");
    expect(duplicates(plan)).toEqual([true, true, false, false]);
    plan.setChoice(1, "skip");
    expect(duplicates(plan)).toEqual([false, false, false, false]);
    plan.setName(3, "SAME");
    expect(duplicates(plan)).toEqual([true, false, false, true]);
  });

  it("keeps a row's state the same object until something it shows changes", () => {
    const plan = planOf("A", "B", "C");
    const [a, b, c] = [plan.row(0), plan.row(1), plan.row(2)];
    plan.setName(1, "C");
    expect(plan.row(0)).toBe(a);
    expect(plan.row(1)).not.toBe(b);
    // C is now a duplicate of the edited row.
    expect(plan.row(2)).not.toBe(c);
    expect(plan.row(2).duplicate).toBe(true);
  });

    it.each<[string, (plan: ReturnType<typeof planOf>) => void, { selected: number; blocked: boolean }]>([
    ["as previewed", () => undefined, { selected: 4, blocked: true }],
    ["an invalid skipped row does not block", (p) => (p.setChoice(0, "skip"), p.setName(2, "C")), { selected: 3, blocked: false }],
    ["an invalid selected row blocks", (p) => (p.setName(2, "C"), p.setName(0, "1X")), { selected: 4, blocked: true }],
    ["a duplicate blocks until renamed", (p) => (p.setName(2, "C"), p.setName(3, "C")), { selected: 4, blocked: true }],
    ["a duplicate renamed away", (p) => (p.setName(2, "C"), p.setName(3, "C"), p.setName(3, "D")), { selected: 4, blocked: false }],
    ["an update on a live name", (p) => (p.setName(2, "C"), p.setChoice(4, "update")), { selected: 5, blocked: false }],
    ["renamed to a trashed name: skipped", (p) => (p.setName(2, "C"), p.setName(1, "OLD_KEY")), { selected: 3, blocked: false }],
    ["Skip all conflicts, then Import all", (p) => (p.setName(2, "C"), p.skipConflicts(), p.importAll()), { selected: 4, blocked: false }],
    ["nothing selected", (p) => [0, 1, 2, 3].forEach((i) => p.setChoice(i, "skip")), { selected: 0, blocked: false }],
  ])("readiness: %s", (_, change, expected) => {
    const plan = planOf("A", "B", "lower", "D", "LIVE_KEY");
    change(plan);
    expect(plan.readiness()).toEqual(expected);
  });

  it("Import all touches only rows without a conflict; Skip all conflicts only the others", () => {
    const plan = planOf("NEW_A", "LIVE_KEY", "OLD_KEY");
    plan.setChoice(0, "skip");
    plan.setChoice(1, "update");
    const choices = () => [0, 1, 2].map((i) => plan.row(i).choice);
    plan.importAll();
    expect(choices()).toEqual(["import", "update", "skip"]);
    plan.skipConflicts();
    expect(choices()).toEqual(["import", "skip", "skip"]);
  });

  it("tells its listeners of each change, once for a bulk action", () => {
    const plan = planOf("A", "B");
    const heard: number[] = [];
    const stop = plan.subscribe(() => heard.push(plan.version()));
    plan.setName(0, "C");
    plan.importAll();
    stop();
    plan.setName(1, "D");
    expect(heard).toEqual([1, 2]);
  });

  it("plans one entry per item in preview order, with the override only for changed names", () => {
    const items = [item(4, "GITHUB"), item(7, "LIVE_KEY", "exists"), item(9, "MAIL")];
    const plan = createImportPlan(items, names);
    plan.setChoice(1, "update");
    plan.setName(2, "MAIL_WORK");
    plan.setChoice(2, "skip");
    expect(plan.plan("space-1")).toEqual([
      { index: 4, action: "add", name_override: null, space_id: "space-1" },
      { index: 7, action: "update", name_override: null, space_id: "space-1" },
      { index: 9, action: "skip", name_override: "MAIL_WORK", space_id: "space-1" },
    ]);
    expect(plan.plan(null)[0]?.space_id).toBeNull();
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
