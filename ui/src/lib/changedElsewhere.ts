// A secret shown with edits open can be renamed or deleted by another client of the vault (an
// agent, the command-line tool). The page learns it only as a name gone from the vault; a name
// that came at the same time with the same creation time and kind is the same secret renamed.
import type { SecretMeta } from "./types";

/** What became of a shown secret whose name the vault no longer holds. */
export type ChangedElsewhere = { kind: "renamed"; from: string } | { kind: "deleted" };

/**
 * The secret `gone` became in `now` when it was renamed: the one secret with its creation time and
 * kind under another name that `before` (the list it was seen in, when known) did not hold.
 */
export function renamedTo(gone: SecretMeta, now: readonly SecretMeta[], before?: readonly SecretMeta[] | null): SecretMeta | null {
  const known = new Set((before ?? []).map((s) => s.name));
  const same = now.filter((s) => s.name !== gone.name && !known.has(s.name) && s.created_at === gone.created_at && s.kind === gone.kind);
  return same.length === 1 ? (same[0] ?? null) : null;
}

/** Whether a refusal says the vault holds no secret of that name. */
export function isNotFoundError(error: unknown): boolean {
  return typeof error === "object" && error !== null && (error as { code?: unknown }).code === "not_found";
}
