// Editing a secret's fields: the drafts, the calls a save makes, and what is left after a save
// that stopped half-way. Kept free of React.
import { sortedFields } from "../../lib/fields";
import type { FieldKind, SecretMeta } from "../../lib/types";

export interface FieldDraft {
  /** The field's name when editing began (or after a rename that went through). */
  original: string;
  /** Its current identifier as typed. */
  slug: string;
  /** Its label as typed; empty when none. */
  label: string;
  kind: FieldKind;
  removed: boolean;
  /** What the daemon holds, to tell a change from none. */
  startKind: FieldKind;
  startLabel: string;
  /** Its position among the fields when editing began. */
  startIndex: number;
}

export type SaveStep =
  | { type: "remove"; field: string }
  | {
      type: "edit";
      field: string;
      newName: string | null;
      newKind: FieldKind | null;
      newLabel: string | null;
      clearLabel: boolean;
    }
  | { type: "reorder"; order: string[] };

/** One draft per field, in the secret's order. */
export function draftsFrom(secret: Pick<SecretMeta, "fields">): FieldDraft[] {
  return sortedFields(secret).map((field, index) => {
    const label = field.label?.trim() ?? "";
    return {
      original: field.name,
      slug: field.name,
      label,
      kind: field.kind,
      removed: false,
      startKind: field.kind,
      startLabel: label,
      startIndex: index,
    };
  });
}

/** The name a draft resolves to: its trimmed identifier, the starting name when blank. */
export function draftName(draft: Pick<FieldDraft, "slug" | "original">): string {
  const slug = draft.slug.trim();
  return slug === "" ? draft.original : slug;
}

function editOf(draft: FieldDraft): SaveStep | null {
  const slug = draft.slug.trim();
  const renamed = slug !== "" && slug !== draft.original;
  const retyped = draft.kind !== draft.startKind;
  const label = draft.label.trim();
  const relabelled = label !== draft.startLabel;
  if (!renamed && !retyped && !relabelled) return null;
  return {
    type: "edit",
    field: draft.original,
    newName: renamed ? slug : null,
    newKind: retyped ? draft.kind : null,
    newLabel: relabelled && label !== "" ? label : null,
    clearLabel: relabelled && label === "",
  };
}

/** The calls a save makes, in order: removals, edits, then one reorder when the order changed. */
export function savePlan(drafts: readonly FieldDraft[]): SaveStep[] {
  const steps: SaveStep[] = drafts.filter((d) => d.removed).map((d) => ({ type: "remove", field: d.original }));
  const kept = drafts.filter((d) => !d.removed);
  for (const draft of kept) {
    const edit = editOf(draft);
    if (edit) steps.push(edit);
  }
  const moved = kept.some((d, i) => i > 0 && (kept[i - 1] as FieldDraft).startIndex > d.startIndex);
  if (kept.length > 1 && moved) steps.push({ type: "reorder", order: kept.map(draftName) });
  return steps;
}

/** Whether the drafts differ from what the daemon holds. */
export function draftsChanged(drafts: readonly FieldDraft[]): boolean {
  return savePlan(drafts).length > 0;
}

/**
 * The drafts after the first `applied` steps of `plan` went through: removed fields are gone and
 * edited ones start from their new name, kind and label, so a retry sends only what is missing.
 */
export function rebaseDrafts(drafts: readonly FieldDraft[], plan: readonly SaveStep[], applied: number): FieldDraft[] {
  const done = plan.slice(0, applied);
  const removed = new Set(done.flatMap((s) => (s.type === "remove" ? [s.field] : [])));
  const edits = new Map(done.flatMap((s) => (s.type === "edit" ? [[s.field, s] as const] : [])));
  return drafts
    .filter((d) => !(d.removed && removed.has(d.original)))
    .map((d) => {
      const edit = edits.get(d.original);
      if (!edit) return d;
      return {
        ...d,
        original: edit.newName ?? d.original,
        startKind: edit.newKind ?? d.startKind,
        startLabel: edit.clearLabel ? "" : (edit.newLabel ?? d.startLabel),
      };
    });
}

/** Names used by more than one kept draft. */
export function clashingNames(drafts: readonly FieldDraft[]): Set<string> {
  const seen = new Map<string, number>();
  for (const d of drafts) if (!d.removed) seen.set(draftName(d), (seen.get(draftName(d)) ?? 0) + 1);
  return new Set([...seen].filter(([, n]) => n > 1).map(([name]) => name));
}

/** Moves the draft at `from` to `to`. */
export function moveDraft<T>(drafts: readonly T[], from: number, to: number): T[] {
  if (from === to || from < 0 || to < 0 || from >= drafts.length || to >= drafts.length) return [...drafts];
  const next = [...drafts];
  const [item] = next.splice(from, 1);
  next.splice(to, 0, item as T);
  return next;
}
