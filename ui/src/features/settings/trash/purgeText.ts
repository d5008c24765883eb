import type { TextKey } from "../../../i18n";
import { daysUntil } from "../../../lib/dates";

export type PurgeTone = "normal" | "soon" | "pending";

export interface PurgeText {
  key: TextKey;
  values?: { days: number };
  tone: PurgeTone;
}

/** Days within which a coming purge is shown in amber. */
export const PURGE_SOON_DAYS = 3;

/** How the purge date of a trashed secret reads, as of `now`. */
export function purgeText(purgeAfter: string | null | undefined, now: number = Date.now()): PurgeText {
  const days = purgeAfter ? daysUntil(purgeAfter, now) : null;
  if (days === null) return { key: "trash.purge.dateUnknown", tone: "normal" };
  if (days <= 0) return { key: "trash.purge.pending", tone: "pending" };
  return { key: "trash.purge.inDays", values: { days }, tone: days <= PURGE_SOON_DAYS ? "soon" : "normal" };
}
