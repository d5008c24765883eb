// The user's plan for a previewed export, kept so that one row's change costs one row: the
// duplicate and readiness checks over all rows are counts updated as a row comes and goes, and a
// row's shown state is the same object until something it shows changes (rows drawn from it are
// memoised on it). An export holds up to 50,000 items.
import type { ImportPlanRow, ImportPreviewItem } from "../../../lib/types";
import {
  effectiveImportRow,
  importPlanRow,
  initialPlanRows,
  type CommitReadiness,
  type EffectiveRow,
  type ImportChoice,
  type PlanRow,
  type VaultNames,
} from "./importModel";

export interface ImportPlan {
  readonly size: number;
  /** Row `position` as it stands against the vault's names and the other rows. */
  row(position: number): EffectiveRow;
  readiness(): CommitReadiness;
  setName(position: number, name: string): void;
  setChoice(position: number, choice: ImportChoice): void;
  /** "Import all": every row without a conflict is imported. */
  importAll(): void;
  /** "Skip all conflicts": every row whose name is taken is skipped. */
  skipConflicts(): void;
  /** One entry per preview item, in preview order. */
  plan(spaceId: string | null): ImportPlanRow[];
  /** For `useSyncExternalStore`: called after every change. */
  subscribe(listener: () => void): () => void;
  /** Grows with every change. */
  version(): number;
}

export function createImportPlan(items: readonly ImportPreviewItem[], names: VaultNames): ImportPlan {
  const rows = initialPlanRows(items);
  // Each row without its duplicate flag, which `row` adds from `uses`.
  const shown: EffectiveRow[] = rows.map((row) => effectiveImportRow(row, names));
  // Selected rows per name; a name with more than one is a duplicate.
  const uses = new Map<string, number>();
  let selected = 0;
  let invalid = 0;
  let duplicated = 0;
  let version = 0;
  const listeners = new Set<() => void>();

  const count = (row: EffectiveRow, step: 1 | -1) => {
    if (row.choice === "skip") return;
    selected += step;
    if (!row.valid) invalid += step;
    const before = uses.get(row.name) ?? 0;
    const after = before + step;
    if (after === 0) uses.delete(row.name);
    else uses.set(row.name, after);
    if (before <= 1 && after > 1) duplicated++;
    if (before > 1 && after <= 1) duplicated--;
  };
  for (const row of shown) count(row, 1);

  const changed = () => {
    version++;
    for (const listener of [...listeners]) listener();
  };

  /** Replaces the user's row without telling the listeners. */
  const put = (position: number, next: PlanRow) => {
    const before = shown[position];
    if (before === undefined) return;
    count(before, -1);
    rows[position] = next;
    const after = effectiveImportRow(next, names);
    shown[position] = after;
    count(after, 1);
  };
  const update = (position: number, change: Partial<PlanRow>) => {
    const row = rows[position];
    if (row === undefined) return;
    put(position, { ...row, ...change });
    changed();
  };
  const bulk = (pick: (row: EffectiveRow) => ImportChoice | null) => {
    rows.forEach((row, position) => {
      const current = shown[position];
      const choice = current === undefined ? null : pick(current);
      if (choice !== null && choice !== row.choice) put(position, { ...row, choice });
    });
    changed();
  };

  const row = (position: number): EffectiveRow => {
    const base = shown[position];
    if (base === undefined) throw new RangeError(`no import row ${position}`);
    const duplicate = base.choice !== "skip" && (uses.get(base.name) ?? 0) > 1;
    if (base.duplicate === duplicate) return base;
    const next = { ...base, duplicate };
    shown[position] = next;
    return next;
  };

  return {
    size: rows.length,
    row,
    readiness: () => ({ selected, blocked: invalid > 0 || duplicated > 0 }),
    setName: (position, name) => update(position, { name }),
    setChoice: (position, choice) => update(position, { choice }),
    importAll: () => bulk((r) => (r.conflict === "none" ? "import" : null)),
    skipConflicts: () => bulk((r) => (r.conflict !== "none" ? "skip" : null)),
    plan: (spaceId) => items.map((item, position) => importPlanRow(item, row(position), spaceId)),
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    version: () => version,
  };
}
