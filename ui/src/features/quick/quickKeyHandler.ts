import { chipIndexForKey, isModKey } from "../../lib/keys";
import { sortedFields } from "../../lib/fields";
import type { SecretFieldMeta, SecretMeta } from "../../lib/types/secret";

export interface QuickKeyEvent {
  key: string;
  code?: string;
  metaKey: boolean;
  ctrlKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
  isComposing?: boolean;
}

export interface QuickKeyActions {
  copy: (secret: SecretMeta, field: SecretFieldMeta | null) => unknown;
  open: (secret: SecretMeta) => unknown;
}

/**
 * One key-down of a quick search: arrows move, Enter copies (or opens with the modifier), the
 * modifier with 1 to 9 copies a field. Answers whether the key was the search's own.
 */
export function quickKeyHandler(
  event: QuickKeyEvent,
  search: { move: (delta: number) => void; current: SecretMeta | null },
  actions: QuickKeyActions,
): boolean {
  if (event.isComposing) return false;
  if (event.key === "ArrowDown" || event.key === "ArrowUp") {
    search.move(event.key === "ArrowDown" ? 1 : -1);
    return true;
  }
  const secret = search.current;
  if (event.key === "Enter") {
    if (secret) {
      if (isModKey(event)) actions.open(secret);
      else if (!event.shiftKey && !event.altKey) actions.copy(secret, null);
    }
    return true;
  }
  const index = chipIndexForKey(event);
  if (index !== null) {
    const field = secret ? sortedFields(secret)[index] : undefined;
    if (secret && field) actions.copy(secret, field);
    return true;
  }
  return false;
}
