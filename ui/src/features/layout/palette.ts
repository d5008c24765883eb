// The command palette's rows: the fixed actions, how typed text picks them, and the selection
// that runs over the actions and then the secrets.

import type { TextKey } from "../../i18n";

export type PaletteActionId =
  | "new"
  | "lock"
  | "status"
  | "secrets"
  | "activity"
  | "health"
  | "quick"
  | "approvals"
  | "settings"
  | "theme";

export interface PaletteActionSpec {
  id: PaletteActionId;
  labelKey: TextKey;
  /** The key shown after the platform modifier, when the action has a shortcut. */
  shortcut?: string;
}

export const PALETTE_ACTIONS: readonly PaletteActionSpec[] = [
  { id: "new", labelKey: "palette.cmd.new", shortcut: "N" },
  { id: "lock", labelKey: "palette.cmd.lock", shortcut: "L" },
  { id: "status", labelKey: "palette.cmd.status" },
  { id: "secrets", labelKey: "palette.cmd.secrets" },
  { id: "activity", labelKey: "palette.cmd.activity" },
  { id: "health", labelKey: "palette.cmd.health" },
  { id: "quick", labelKey: "palette.cmd.quick" },
  { id: "approvals", labelKey: "palette.cmd.approvals" },
  { id: "settings", labelKey: "palette.cmd.settings", shortcut: "," },
  { id: "theme", labelKey: "palette.cmd.theme" },
];

/** The typed text as the palette reads it: trimmed and lower-cased. */
export function paletteQuery(text: string): string {
  return text.trim().toLowerCase();
}

/** The actions whose label holds every word of the query; all of them for an empty query. */
export function matchActions<T extends { label: string }>(actions: readonly T[], query: string): T[] {
  const words = paletteQuery(query).split(/\s+/).filter((w) => w !== "");
  if (words.length === 0) return [...actions];
  return actions.filter((action) => {
    const label = action.label.toLowerCase();
    return words.every((word) => label.includes(word));
  });
}

/** The selection clamped to the rows; -1 when there are none. */
export function clampSelection(index: number, rows: number): number {
  return rows === 0 ? -1 : Math.min(Math.max(index, 0), rows - 1);
}
