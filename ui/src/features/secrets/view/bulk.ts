// Actions over the selected secrets. Each secret is handled in turn; a failing one is counted and
// the rest go on.
import { setInventory, softDeleteSecret, spaceUpdate, updateSecretMetadata } from "../../../lib/commands";
import type { SecretEnv, SecretTier, SpaceWithMembers } from "../../../lib/types";

export interface BulkResult {
  ok: number;
  failed: number;
}

/** A select's choice: leave the value, clear it, or set it. */
export type BulkChoice<T> = { mode: "keep" } | { mode: "clear" } | { mode: "set"; value: T };

export interface BulkChanges {
  tags: string;
  env: BulkChoice<SecretEnv>;
  tier: BulkChoice<SecretTier>;
  client: string;
}

/** Comma-separated tags, trimmed and lower-cased, blanks dropped. */
export function parseBulkTags(text: string): string[] {
  return text
    .split(",")
    .map((tag) => tag.trim().toLowerCase())
    .filter((tag) => tag !== "");
}

/** Whether applying the changes would change anything. */
export function bulkChangesSomething(changes: BulkChanges): boolean {
  return (
    changes.tags.trim() !== "" ||
    changes.env.mode !== "keep" ||
    changes.tier.mode !== "keep" ||
    changes.client.trim() !== ""
  );
}

// The wrapper reads a value as "set", null as "clear" and an absent key as "leave".
function choiceArg<K extends string, T>(key: K, choice: BulkChoice<T>): Partial<Record<K, T | null>> {
  if (choice.mode === "keep") return {};
  return { [key]: choice.mode === "set" ? choice.value : null } as Partial<Record<K, T | null>>;
}

export async function bulkEdit(names: readonly string[], changes: BulkChanges): Promise<BulkResult> {
  const addTags = parseBulkTags(changes.tags);
  const client = changes.client.trim();
  const metadata = addTags.length > 0 || changes.env.mode !== "keep" || changes.tier.mode !== "keep";
  const result: BulkResult = { ok: 0, failed: 0 };
  for (const name of names) {
    try {
      if (metadata) {
        await updateSecretMetadata({
          name,
          add: addTags,
          ...choiceArg("env", changes.env),
          ...choiceArg("tier", changes.tier),
        });
      }
      if (client !== "") await setInventory({ name, patch: { client } });
      result.ok++;
    } catch {
      result.failed++;
    }
  }
  return result;
}

export async function bulkTrash(names: readonly string[], forget: (name: string) => void): Promise<BulkResult> {
  const result: BulkResult = { ok: 0, failed: 0 };
  for (const name of names) {
    try {
      await softDeleteSecret({ name });
      forget(name);
      result.ok++;
    } catch {
      result.failed++;
    }
  }
  return result;
}

/**
 * Adds the names to the target space, then takes them out of every other space that lists them
 * by hand. A secret whose removal from another space fails is counted as failed: it is still
 * there, so the move did not happen for it.
 */
export async function bulkMove(
  names: readonly string[],
  targetId: string,
  stored: readonly SpaceWithMembers[],
): Promise<BulkResult> {
  try {
    await spaceUpdate({ id: targetId, patch: { add_include: [...names] } });
  } catch {
    return { ok: 0, failed: names.length };
  }
  const moving = new Set(names);
  const stuck = new Set<string>();
  for (const { space } of stored) {
    if (space.id === targetId) continue;
    const held = (space.include ?? []).filter((name) => moving.has(name));
    if (held.length === 0) continue;
    try {
      await spaceUpdate({ id: space.id, patch: { remove_include: held } });
    } catch {
      for (const name of held) stuck.add(name);
    }
  }
  return { ok: names.length - stuck.size, failed: stuck.size };
}
