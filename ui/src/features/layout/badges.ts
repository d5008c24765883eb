import type { Finding, SecretMeta } from "../../lib/types";

/** Findings certain enough to repair, plus secrets whose rotation is overdue. */
export function healthBadgeCount(findings: readonly Finding[], due: readonly SecretMeta[]): number {
  const certain = findings.filter((f) => f.confidence === "high").length;
  const overdue = due.filter((s) => (s.rotation?.days_remaining ?? 0) < 0).length;
  return certain + overdue;
}

/** A badge's text: the count, or "99+" above 99. */
export function badgeText(count: number): string {
  return count > 99 ? "99+" : String(count);
}
