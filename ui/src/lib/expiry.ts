// Expiry as the secrets screens show it.
const dayMs = 86_400_000;

/** Whole days from now until the time stamp, truncated toward zero; null when absent or
 * unparsable. */
export function daysUntilExpiry(timestamp: string | null | undefined, now: number = Date.now()): number | null {
  if (!timestamp) return null;
  const at = Date.parse(timestamp);
  if (Number.isNaN(at)) return null;
  return Math.trunc((at - now) / dayMs) + 0; // + 0 turns -0 into 0
}

/** Expiring within 30 days, or already expired. */
export function isExpiring(timestamp: string | null | undefined, now: number = Date.now()): boolean {
  const days = daysUntilExpiry(timestamp, now);
  return days !== null && days <= 30;
}

/** The leading YYYY-MM-DD of a time stamp, else empty. */
export function expiryDatePart(timestamp: string | null | undefined): string {
  return /^\d{4}-\d{2}-\d{2}/.exec(timestamp ?? "")?.[0] ?? "";
}
