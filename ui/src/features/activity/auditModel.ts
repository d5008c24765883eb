// The activity page's pure parts: merging polled pages into the held log, filtering, chip
// counts and the export's file naming.
import type { AuditEntry } from "../../lib/types";

export const AUDIT_PAGE_SIZE = 100;
export const AUDIT_INTERVAL_MS = 5_000;
export const EXPORT_LIMIT = 10_000;

export interface ToolColors {
  background: string;
  foreground: string;
}

const neutral: ToolColors = { background: "#7b87a622", foreground: "#b9c1d6" };
const tone = (hex: string): ToolColors => ({ background: `${hex}22`, foreground: hex });

export const auditToolColors: Readonly<Record<string, ToolColors>> = {
  reveal: tone("#6ae3ff"),
  resolve: tone("#a78bfa"),
  unlock: tone("#4ade80"),
  lock: neutral,
  add: tone("#60a5fa"),
  delete: tone("#ff6b6b"),
  rotate: tone("#ffb454"),
  list: neutral,
  status: neutral,
  audit: neutral,
  request_from_user: tone("#f472b6"),
  reveal_request: tone("#6ae3ff"),
  secret_set_inventory: tone("#34d399"),
};

export function toolColors(tool: string): ToolColors {
  return Object.hasOwn(auditToolColors, tool) ? (auditToolColors[tool] ?? neutral) : neutral;
}

export type OutcomeFilter = "all" | "ok" | "denied" | "other";
export const outcomeFilters: readonly OutcomeFilter[] = ["all", "ok", "denied", "other"];
export const outcomeTones: Readonly<Record<OutcomeFilter, string>> = {
  all: "#b9c1d6",
  ok: "#4ade80",
  denied: "#ff6b6b",
  other: "#ffb454",
};

export function outcomeGroup(outcome: string): Exclude<OutcomeFilter, "all"> {
  return outcome === "ok" || outcome === "denied" ? outcome : "other";
}

const keyOf = (entry: AuditEntry) => JSON.stringify(entry);

function tally(entries: readonly AuditEntry[]): Map<string, number> {
  const counts = new Map<string, number>();
  for (const entry of entries) {
    const key = keyOf(entry);
    counts.set(key, (counts.get(key) ?? 0) + 1);
  }
  return counts;
}

/** Entries of `list` that `against` does not account for: each entry there cancels one equal one here. */
function withoutCounted(list: readonly AuditEntry[], against: Map<string, number>): AuditEntry[] {
  const out: AuditEntry[] = [];
  for (const entry of list) {
    const key = keyOf(entry);
    const left = against.get(key) ?? 0;
    if (left > 0) against.set(key, left - 1);
    else out.push(entry);
  }
  return out;
}

/** A fresh first page over a longer held log: the fresh entries, then the held ones they do not
 * account for. Equal entries cancel pairwise, not all at once. */
export function mergeAuditPages(fresh: readonly AuditEntry[], held: readonly AuditEntry[]): AuditEntry[] {
  return [...fresh, ...withoutCounted(held, tally(fresh))];
}

/** An older page appended to the held log. New entries shift the offsets, so the page can repeat
 * entries already held; those are dropped by the same pairwise rule. */
export function appendAuditPage(held: readonly AuditEntry[], page: readonly AuditEntry[]): AuditEntry[] {
  return [...held, ...withoutCounted(page, tally(held))];
}

export function filterAudit(entries: readonly AuditEntry[], outcome: OutcomeFilter, search: string): AuditEntry[] {
  const needle = search.trim().toLowerCase();
  return entries.filter((entry) => {
    if (outcome !== "all" && outcomeGroup(entry.outcome) !== outcome) return false;
    if (needle === "") return true;
    return [entry.tool, entry.secret_name ?? "", entry.actor, entry.outcome].some((text) =>
      text.toLowerCase().includes(needle),
    );
  });
}

export function outcomeCounts(entries: readonly AuditEntry[]): Record<OutcomeFilter, number> {
  const counts = { all: entries.length, ok: 0, denied: 0, other: 0 };
  for (const entry of entries) counts[outcomeGroup(entry.outcome)]++;
  return counts;
}

export function exportFormatFor(path: string): "csv" | "json" {
  return path.toLowerCase().endsWith(".json") ? "json" : "csv";
}

/** The last component of a path, split at "/" or "\". */
export function baseName(path: string): string {
  return path.split(/[/\\]/).pop() ?? path;
}

/** The save dialog's suggested name, dated in UTC. */
export function defaultExportName(now: number = Date.now()): string {
  return `wenvara-activity-${new Date(now).toISOString().slice(0, 10)}.csv`;
}
