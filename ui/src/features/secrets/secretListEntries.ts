// The secrets list as one run of entries, group headers and rows, in the order they are drawn: the
// windowed list places, measures and keeps each by its key.
import type { SecretMeta } from "../../lib/types";
import type { SecretGroupData } from "./view/derive";
import { secretRowLine } from "./secretRowLine";

export type SecretListEntry = { kind: "header"; key: string } | { kind: "row"; key: string; secret: SecretMeta };

/** A group's entries: its header (when groups have one) at `start`, its rows from `rowsStart` to `end`. */
export interface GroupEntries {
  group: SecretGroupData;
  start: number;
  rowsStart: number;
  end: number;
}

export interface SecretListEntries {
  list: SecretListEntry[];
  groups: GroupEntries[];
  /** Each entry's place in `list`, by key. */
  index: Map<string, number>;
}

export const rowKey = (name: string) => `row:${name}`;
export const headerKey = (group: string) => `group:${group}`;

/** Each group's header and, unless it is collapsed, its rows. */
export function secretListEntries(groups: readonly SecretGroupData[], headers: boolean, collapsed: ReadonlySet<string>): SecretListEntries {
  const list: SecretListEntry[] = [];
  const spans: GroupEntries[] = [];
  for (const group of groups) {
    const start = list.length;
    if (headers) list.push({ kind: "header", key: headerKey(group.key) });
    const rowsStart = list.length;
    if (!headers || !collapsed.has(group.key)) {
      for (const secret of group.secrets) list.push({ kind: "row", key: rowKey(secret.name), secret });
    }
    spans.push({ group, start, rowsStart, end: list.length });
  }
  return { list, groups: spans, index: new Map(list.map((entry, i) => [entry.key, i])) };
}

/** An entry's key from an element inside it, if it is in an entry. */
export function entryKeyOf(target: EventTarget | null): string | null {
  if (!(target instanceof Element)) return null;
  const entry = target.closest<HTMLElement>("[data-secret], [data-group-header]");
  if (entry === null) return null;
  const name = entry.dataset.secret;
  return name !== undefined ? rowKey(name) : headerKey(entry.dataset.groupHeader ?? "");
}

/** The height of an entry not yet measured: a row with a line under its name is taller. */
export function estimatedHeight(entry: SecretListEntry): number {
  if (entry.kind === "header") return 34;
  return secretRowLine(entry.secret) === "" ? 48 : 54;
}
