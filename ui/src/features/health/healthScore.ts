// The score out of 100 and the record of the previous visit it is compared against.
import type { HealthModel } from "./healthModel";

/** The twelve categories in their fixed order, with weights that sum to 100. */
export const healthWeights = [
  ["highFindings", 18],
  ["overdue", 13],
  ["production", 13],
  ["weak", 9],
  ["reused", 9],
  ["breached", 13],
  ["twofa", 8],
  ["lowFindings", 5],
  ["dueSoon", 4],
  ["unused", 3],
  ["orphans", 3],
  ["untagged", 2],
] as const;

export type HealthCategory = (typeof healthWeights)[number][0];
export type HealthCounts = Record<HealthCategory, number>;

export const healthCategories: readonly HealthCategory[] = healthWeights.map(([category]) => category);

export function healthCounts(model: HealthModel): HealthCounts {
  const reusedNames = new Set(model.reused.flatMap((g) => g.entries.map((e) => e.name)));
  return {
    highFindings: model.highFindings,
    overdue: model.overdue.length,
    production: model.production.length,
    weak: new Set(model.weak.map((e) => e.name)).size,
    reused: reusedNames.size,
    breached: model.breached.length,
    twofa: model.twofa.length,
    lowFindings: model.lowFindings,
    dueSoon: model.dueSoon.length,
    unused: model.unused.length,
    orphans: model.orphans.length,
    untagged: model.untagged.length,
  };
}

/** What the categories cost together, before rounding; each costs at most its weight. */
export function healthPenalty(counts: HealthCounts, total: number): number {
  if (total <= 0) return 0;
  let penalty = 0;
  for (const [category, weight] of healthWeights) penalty += weight * Math.min(1, counts[category] / total);
  return penalty;
}

export function healthScore(counts: HealthCounts, total: number): number {
  if (total <= 0) return 100;
  return Math.min(100, Math.max(0, Math.round(100 - healthPenalty(counts, total))));
}

export const LAST_VISIT_KEY = "wenvara.health.lastVisit";

export interface VisitRecord {
  at: number;
  score: number;
  counts: HealthCounts;
}

function storage(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

/** The stored record, or null when there is none or it cannot be read. */
export function readLastVisit(store: Storage | null = storage()): VisitRecord | null {
  let text: string | null;
  try {
    text = store?.getItem(LAST_VISIT_KEY) ?? null;
  } catch {
    return null;
  }
  if (text === null) return null;
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof parsed !== "object" || parsed === null) return null;
  const { at, score, counts } = parsed as Record<string, unknown>;
  if (typeof at !== "number" || typeof score !== "number") return null;
  if (typeof counts !== "object" || counts === null) return null;
  const stored = counts as Record<string, unknown>;
  const read = {} as HealthCounts;
  for (const category of healthCategories) {
    const value = stored[category];
    read[category] = typeof value === "number" && Number.isFinite(value) ? value : 0;
  }
  return { at, score, counts: read };
}

/** Writes the record with its counts in the category order; a storage failure is ignored. */
export function saveLastVisit(record: VisitRecord, store: Storage | null = storage()): void {
  const counts = {} as HealthCounts;
  for (const category of healthCategories) counts[category] = record.counts[category];
  try {
    store?.setItem(LAST_VISIT_KEY, JSON.stringify({ at: record.at, score: record.score, counts }));
  } catch {
    // A full or refused storage only costs the next visit its comparison.
  }
}

export interface VisitDelta {
  resolved: number;
  added: number;
  scoreDelta: number;
}

export function visitDelta(previous: VisitRecord, current: VisitRecord): VisitDelta {
  let resolved = 0;
  let added = 0;
  for (const category of healthCategories) {
    const d = current.counts[category] - previous.counts[category];
    if (d < 0) resolved -= d;
    else added += d;
  }
  return { resolved, added, scoreDelta: current.score - previous.score };
}
