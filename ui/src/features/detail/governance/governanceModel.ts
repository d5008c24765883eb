// Rules of the governance cards, kept free of React.
import type { SecretMeta, UsageBucket } from "../../../lib/types";

/** An allowed directory must be absolute (POSIX or a drive letter) or start at the home folder. */
export function isAllowedPathText(text: string): boolean {
  const path = text.trim();
  return path.startsWith("/") || path.startsWith("~") || /^[A-Za-z]:[\\/]/.test(path);
}

/** A grant's time left from its whole seconds: 1h 2m, 4m 5s or 59s. */
export function grantTimeText(seconds: number): string {
  const whole = Math.max(0, Math.floor(seconds));
  const h = Math.floor(whole / 3600);
  const m = Math.floor((whole % 3600) / 60);
  const s = whole % 60;
  if (h > 0) return `${h}h ${m}m`;
  if (m > 0) return `${m}m ${s}s`;
  return `${s}s`;
}

/** The rotation interval typed, in whole days, or null when it is not a number from 1 to 3650. */
export function rotationDays(text: string): number | null {
  if (text.trim() === "") return null;
  const days = Number(text);
  if (!Number.isFinite(days) || days < 1 || days > 3650) return null;
  return Math.floor(days);
}

export type Outcome = "ok" | "denied" | "error";

export interface Segment {
  outcome: Outcome;
  count: number;
  /** Whole percent of the bar, never below 2 so a rare outcome stays visible. */
  width: number;
}

function count(bucket: UsageBucket, key: Outcome): number {
  const value = Number(bucket[key] ?? 0);
  return Number.isFinite(value) && value > 0 ? value : 0;
}

/** The counts of a bucket, ok first. */
export function bucketCounts(bucket: UsageBucket): Record<Outcome, number> {
  return { ok: count(bucket, "ok"), denied: count(bucket, "denied"), error: count(bucket, "error") };
}

/** The bar of one bucket: one segment per outcome that happened, in the order ok, denied, error. */
export function timelineSegments(bucket: UsageBucket): Segment[] {
  const counts = bucketCounts(bucket);
  const total = counts.ok + counts.denied + counts.error;
  if (total === 0) return [];
  return (["ok", "denied", "error"] as const)
    .filter((outcome) => counts[outcome] > 0)
    .map((outcome) => ({
      outcome,
      count: counts[outcome],
      width: Math.max(2, Math.round((counts[outcome] / total) * 100)),
    }));
}

export interface Related {
  secret: SecretMeta;
  /** The client, project or provider the two share. */
  shared: string;
}

const trimmed = (text: string | null | undefined) => text?.trim() ?? "";

/** Up to 8 other secrets with the same client, else project, else provider, in list order. */
export function relatedSecrets(secret: SecretMeta, all: readonly SecretMeta[], limit = 8): Related[] {
  const keys = [
    trimmed(secret.inventory?.client),
    trimmed(secret.inventory?.project),
    trimmed(secret.inventory?.provider),
  ] as const;
  const related: Related[] = [];
  for (const other of all) {
    if (related.length >= limit) break;
    if (other.name === secret.name) continue;
    const theirs = [trimmed(other.inventory?.client), trimmed(other.inventory?.project), trimmed(other.inventory?.provider)];
    const at = keys.findIndex((key, i) => key !== "" && key === theirs[i]);
    if (at >= 0) related.push({ secret: other, shared: keys[at] as string });
  }
  return related;
}
