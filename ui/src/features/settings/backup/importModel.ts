// The import wizard's rules: what each preview row becomes once the user has renamed or
// re-chosen it against the vault's current names, and the plan sent to the commit.
import type { Translate } from "../../../i18n";
import { errorText, isLockedError, isUiIpcError } from "../../../lib/errors";
import type { ImportFormat, ImportPlanRow, ImportPreview, ImportPreviewItem } from "../../../lib/types";

export type ImportChoice = "import" | "update" | "skip";
export type ImportConflict = ImportPreviewItem["conflict"];
export type ImportStep = "pick" | "preview" | "done";

/** The formats offered, in display order; "auto" is sent as null. */
export const IMPORT_FORMATS: readonly ImportFormat[] = ["1pux", "1password_csv", "bitwarden_json", "bitwarden_csv", "chrome_csv"];

export const IMPORT_FILE_EXTENSIONS = ["1pux", "json", "csv"];

/** What the user holds per preview item. */
export interface PlanRow {
  name: string;
  choice: ImportChoice;
}

/** A plan row as it stands against the vault's names and the other rows. */
export interface EffectiveRow {
  name: string;
  conflict: ImportConflict;
  options: readonly ImportChoice[];
  choice: ImportChoice;
  valid: boolean;
  duplicate: boolean;
}

export interface VaultNames {
  live: ReadonlySet<string>;
  deleted: ReadonlySet<string>;
}

/** Upper-case letter first, then upper-case letters, digits and underscores. */
export const importNameRule = /^[A-Z][A-Z0-9_]*$/;

const OPTIONS: Record<ImportConflict, readonly ImportChoice[]> = {
  exists: ["update", "skip"],
  trashed: ["skip"],
  none: ["import", "skip"],
};

export function importRowOptions(conflict: ImportConflict): readonly ImportChoice[] {
  return OPTIONS[conflict];
}

export function initialPlanRows(items: readonly ImportPreviewItem[]): PlanRow[] {
  return items.map((item) => ({ name: item.name, choice: item.conflict === "none" ? "import" : "skip" }));
}

function conflictOf(name: string, names: VaultNames): ImportConflict {
  if (names.live.has(name)) return "exists";
  if (names.deleted.has(name)) return "trashed";
  return "none";
}

/** One row against the names as they are now; the edited name decides, not the preview's conflict. */
export function effectiveImportRow(row: PlanRow, names: VaultNames, duplicate = false): EffectiveRow {
  const conflict = conflictOf(row.name, names);
  const options = importRowOptions(conflict);
  const choice: ImportChoice = options.includes(row.choice) ? row.choice : conflict === "none" ? "import" : "skip";
  return { name: row.name, conflict, options, choice, valid: importNameRule.test(row.name), duplicate };
}

export interface CommitReadiness {
  selected: number;
  /** Some selected row has an invalid or duplicate name. */
  blocked: boolean;
}

/** The plan entry of one preview item. */
export function importPlanRow(item: ImportPreviewItem, row: EffectiveRow, spaceId: string | null): ImportPlanRow {
  return {
    index: item.index,
    action: row.choice === "import" ? "add" : row.choice,
    name_override: row.name === item.name ? null : row.name,
    space_id: spaceId,
  };
}

/** The commit's arguments for a preview and its plan. */
export function commitArgs(path: string, preview: ImportPreview, plan: ImportPlanRow[]) {
  return { path, format: preview.format_detected, expectedCount: preview.items.length, plan };
}

function hasText(t: Translate, key: string): boolean {
  return t(key) !== key;
}

/** The text of a failed preview or commit. */
export function importErrorText(error: unknown, t: Translate): string {
  if (isLockedError(error)) return t("settings.backup.lockedError");
  if (isUiIpcError(error)) {
    const key = `import.error.${error.code}`;
    if (error.code !== "" && hasText(t, key)) {
      return t(key, { detail: error.message.replace(/^malformed export:\s*/, "") });
    }
  }
  return errorText(error);
}

/** The text beside a failed row of the commit's report. */
export function importFailedText(code: string, t: Translate): string {
  const key = `import.failed.${code}`;
  return code !== "other" && hasText(t, key) ? t(key) : t("import.failed.other", { code });
}

/** The secrets list query that shows what one import brought in. */
export function importedSecretsLink(tag: string): string {
  return `/secrets?q=${encodeURIComponent(`tag:${tag}`)}`;
}
