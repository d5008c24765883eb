// Pure pieces of the rail: folded sections, menu placement, space reordering.
import { spaceUpdate } from "../../../lib/commands";
import type { SpaceWithMembers } from "../../../lib/types";

export const railCollapsedKey = "wenvara.rail.collapsed";
export const railSectionIds = ["spaces", "favorites", "smart", "projects", "groupBy"] as const;
export type RailSectionId = (typeof railSectionIds)[number];

export function readCollapsed(): Set<string> {
  try {
    const parsed: unknown = JSON.parse(window.localStorage.getItem(railCollapsedKey) ?? "[]");
    return new Set(Array.isArray(parsed) ? parsed.filter((id): id is string => typeof id === "string") : []);
  } catch {
    return new Set();
  }
}

export function writeCollapsed(ids: ReadonlySet<string>): void {
  try {
    window.localStorage.setItem(railCollapsedKey, JSON.stringify([...ids]));
  } catch {
    // The section simply opens again next time.
  }
}

export const MENU_WIDTH = 188;
const ITEM_HEIGHT = 32;
const MENU_PADDING = 12;
const MARGIN = 8;

export interface Rect {
  top: number;
  bottom: number;
  right: number;
}

/** Where a row menu opens: under its button, or above it when it would pass the window's foot;
 * never off the left or right edge. */
export function menuPlacement(button: Rect, items: number, viewport: { width: number; height: number }) {
  const height = items * ITEM_HEIGHT + MENU_PADDING;
  const left = Math.max(MARGIN, Math.min(button.right - MENU_WIDTH, viewport.width - MENU_WIDTH - MARGIN));
  let top = button.bottom + 4;
  if (top + height > viewport.height - MARGIN) top = Math.max(MARGIN, button.top - height - 4);
  return { left, top };
}

/** The spaces shown while the list is folded: the first `limit`, plus the selected one when it
 * lies beyond them. */
export function foldedEntries<T extends { id: string }>(entries: readonly T[], selected: string, limit = 8): T[] {
  const head = entries.slice(0, limit);
  const chosen = entries.slice(limit).find((entry) => entry.id === selected);
  return chosen ? [...head, chosen] : head;
}

/**
 * Swaps the `order` of a stored space with its neighbour: the moved space takes the neighbour's
 * order, then the neighbour takes the moved one's old order. When the second call fails, the
 * moved space is put back so no two spaces share an order, and the failure is passed on.
 */
export async function moveSpace(stored: readonly SpaceWithMembers[], id: string, step: -1 | 1): Promise<void> {
  const at = stored.findIndex((s) => s.space.id === id);
  const moved = stored[at]?.space;
  const neighbour = stored[at + step]?.space;
  if (!moved || !neighbour) return;
  await spaceUpdate({ id: moved.id, patch: { order: neighbour.order } });
  try {
    await spaceUpdate({ id: neighbour.id, patch: { order: moved.order } });
  } catch (failure) {
    try {
      await spaceUpdate({ id: moved.id, patch: { order: moved.order } });
    } catch {
      // The first failure is the one the user is told about.
    }
    throw failure;
  }
}
