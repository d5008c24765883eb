// Expiry as the list rows show it.
const dayMs = 86_400_000;

/** Whole days until an expiry, truncated toward zero, with a time already past counting as
 * expired even when less than a day ago; null without a usable time stamp. */
export function expiryDays(expiresAt: string | null | undefined, now: number): { days: number; expired: boolean } | null {
  if (!expiresAt) return null;
  const at = Date.parse(expiresAt);
  if (Number.isNaN(at)) return null;
  return { days: Math.trunc((at - now) / dayMs) + 0, expired: at < now };
}

