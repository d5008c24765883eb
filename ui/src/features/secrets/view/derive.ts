// Everything the workspace shows is derived here from one list, the stored spaces and the view.
import { compileQuery, hasFlag, matchesCompiled, parseQuery, type CompiledQuery } from "../../../lib/query";
import type { SecretMeta, SpaceWithMembers } from "../../../lib/types";
import {
  facetCategories,
  smartViews,
  type FacetCategory,
  type FacetFilters,
  type GroupAxis,
  type SecretsView,
  type SmartView,
  type SortOrder,
} from "./viewState";

const collator = new Intl.Collator(undefined, { sensitivity: "base" });

/** Locale order that ignores case and accents. */
export function compareText(a: string, b: string): number {
  return collator.compare(a, b);
}

const trimmed = (value: string | null | undefined) => (value ?? "").trim();

/** The derived space of a secret: its client as a key, or `personal` without one. */
export function clientSpaceKey(secret: SecretMeta): string {
  const client = trimmed(secret.inventory?.client);
  if (client === "") return "personal";
  return `client:${client.toLowerCase().replace(/\s+/g, "-")}`;
}

export interface SpaceEntry {
  id: string;
  label: string;
  count: number;
}

/** The rail's spaces: the stored ones after `all` when there are any, else those derived from
 * the secrets' clients. */
export function railEntries(secrets: readonly SecretMeta[], stored: readonly SpaceWithMembers[]): SpaceEntry[] {
  const all: SpaceEntry = { id: "all", label: "all", count: secrets.length };
  if (stored.length > 0) {
    return [all, ...stored.map((s) => ({ id: `space:${s.space.id}`, label: s.space.name, count: s.members.length }))];
  }
  let personal = 0;
  const clients = new Map<string, SpaceEntry>();
  for (const secret of secrets) {
    const key = clientSpaceKey(secret);
    if (key === "personal") {
      personal++;
      continue;
    }
    const entry = clients.get(key);
    if (entry) entry.count++;
    else clients.set(key, { id: key, label: trimmed(secret.inventory?.client), count: 1 });
  }
  const derived = [...clients.values()].sort((a, b) => compareText(a.label, b.label));
  return [all, { id: "personal", label: "personal", count: personal }, ...derived];
}

/** Space values that may stay selected. A selected stored space is kept while the stored spaces
 * are unknown (not loaded yet, or refused because the vault is locked). */
export function validSpaces(
  secrets: readonly SecretMeta[],
  stored: readonly SpaceWithMembers[],
  selected: string,
  storedKnown: boolean,
): Set<string> {
  const valid = new Set(["all", "personal"]);
  for (const secret of secrets) valid.add(clientSpaceKey(secret));
  for (const s of stored) valid.add(`space:${s.space.id}`);
  if (!storedKnown && selected.startsWith("space:")) valid.add(selected);
  return valid;
}

/** Member names of the selected stored space; null when another kind of space is selected, an
 * empty set when that space is not loaded. */
export function spaceMembersOf(space: string, stored: readonly SpaceWithMembers[]): ReadonlySet<string> | null {
  if (!space.startsWith("space:")) return null;
  const id = space.slice("space:".length);
  return new Set(stored.find((s) => s.space.id === id)?.members ?? []);
}

export function matchesSmartView(secret: SecretMeta, view: SmartView, now: number): boolean {
  switch (view) {
    case "rotation_overdue":
      return secret.rotation !== null && secret.rotation !== undefined && secret.rotation.days_remaining < 0;
    case "production":
      return hasFlag(secret, "prod", now);
    case "protected":
      return secret.never_reveal === true;
    case "unused_90d":
      return hasFlag(secret, "unused", now);
    case "untagged":
      return (secret.tags ?? []).length === 0;
  }
}

function facetMatches(secret: SecretMeta, cat: FacetCategory, selected: ReadonlySet<string>): boolean {
  if (selected.size === 0) return true;
  switch (cat) {
    case "env":
    case "tier":
    case "kind": {
      const value = secret[cat];
      return value !== null && value !== undefined && selected.has(value);
    }
    case "provider": {
      const value = secret.inventory?.provider;
      return value !== null && value !== undefined && selected.has(value);
    }
    case "tags":
      return (secret.tags ?? []).some((tag) => selected.has(tag));
  }
}

function facetValues(secret: SecretMeta, cat: FacetCategory): string[] {
  switch (cat) {
    case "env":
    case "tier":
    case "kind":
      return [trimmed(secret[cat])];
    case "provider":
      return [trimmed(secret.inventory?.provider)];
    case "tags":
      return (secret.tags ?? []).map((tag) => tag.trim());
  }
}

/** The criteria of the list, with the query compiled once. */
export interface Criteria {
  space: string;
  members: ReadonlySet<string> | null;
  projectId: string | null;
  smartView: SmartView | null;
  facets: FacetFilters;
  query: CompiledQuery | null;
  now: number;
}

export function compileSearch(text: string): CompiledQuery | null {
  return text.trim() === "" ? null : compileQuery(parseQuery(text));
}

export function criteriaOf(view: SecretsView, members: ReadonlySet<string> | null, now: number): Criteria {
  return {
    space: view.space,
    members,
    projectId: view.projectId,
    smartView: view.smartView,
    facets: view.facetFilters,
    query: compileSearch(view.query),
    now,
  };
}

export function inSpace(secret: SecretMeta, space: string, members: ReadonlySet<string> | null): boolean {
  if (space === "all") return true;
  if (space.startsWith("space:")) return members?.has(secret.name) ?? false;
  return clientSpaceKey(secret) === space;
}

function inProject(secret: SecretMeta, projectId: string | null): boolean {
  if (projectId === null) return true;
  const wanted = projectId.trim().toLowerCase();
  return (secret.inventory?.project_ids ?? []).some((id) => id.trim().toLowerCase() === wanted);
}

/** The secrets that pass the space, project and query; the part every count shares. */
export function baseFilter(secrets: readonly SecretMeta[], c: Criteria): SecretMeta[] {
  return secrets.filter(
    (s) =>
      inSpace(s, c.space, c.members) &&
      inProject(s, c.projectId) &&
      (c.query === null || matchesCompiled(s, c.query, c.now)),
  );
}

function passesFacets(secret: SecretMeta, facets: FacetFilters, except?: FacetCategory): boolean {
  for (const cat of facetCategories) {
    if (cat !== except && !facetMatches(secret, cat, facets[cat])) return false;
  }
  return true;
}

/** The visible secrets: space, project, smart view, facets, then the query. */
export function filterSecrets(secrets: readonly SecretMeta[], c: Criteria): SecretMeta[] {
  return visibleFromBase(baseFilter(secrets, c), c);
}

export function visibleFromBase(base: readonly SecretMeta[], c: Criteria): SecretMeta[] {
  return base.filter(
    (s) => (c.smartView === null || matchesSmartView(s, c.smartView, c.now)) && passesFacets(s, c.facets),
  );
}

export type SmartCounts = Record<SmartView, number>;

/** Each smart view's count over the list filtered by everything but the smart view. */
export function smartViewCounts(base: readonly SecretMeta[], c: Criteria): SmartCounts {
  const counts = Object.fromEntries(smartViews.map((v) => [v, 0])) as SmartCounts;
  for (const secret of base) {
    if (!passesFacets(secret, c.facets)) continue;
    for (const view of smartViews) if (matchesSmartView(secret, view, c.now)) counts[view]++;
  }
  return counts;
}

export type FacetCounts = Record<FacetCategory, Map<string, number>>;

/** Per category, the values found on the list filtered by everything but that category. */
export function facetCounts(base: readonly SecretMeta[], c: Criteria): FacetCounts {
  const counts = {} as FacetCounts;
  const smart = base.filter((s) => c.smartView === null || matchesSmartView(s, c.smartView, c.now));
  for (const cat of facetCategories) {
    const found = new Map<string, number>();
    for (const secret of smart) {
      if (!passesFacets(secret, c.facets, cat)) continue;
      for (const value of facetValues(secret, cat)) {
        if (value !== "") found.set(value, (found.get(value) ?? 0) + 1);
      }
    }
    counts[cat] = found;
  }
  return counts;
}

export interface SecretGroupData {
  key: string;
  label: string | null;
  secrets: SecretMeta[];
}

function groupValue(secret: SecretMeta, axis: GroupAxis): string {
  switch (axis) {
    case "kind":
      return trimmed(secret.kind);
    case "client":
    case "provider":
      return trimmed(secret.inventory?.[axis]);
    case "project":
      return trimmed(secret.inventory?.project) || trimmed(secret.scope);
    case "environment":
      return trimmed(secret.env);
    case "none":
      return "";
  }
}

function sortValue(secret: SecretMeta, col: SortOrder["col"]): string | number | null {
  switch (col) {
    case "name":
      return secret.name;
    case "kind":
      return secret.kind;
    case "lastUsed":
      return secret.last_used_at;
    case "rotation":
      return secret.rotation?.days_remaining ?? null;
  }
}

const missing = (value: string | number | null | undefined) => value === null || value === undefined || value === "";

/** Missing values last in both directions; numbers by value, texts in locale order. */
export function compareBy(sort: SortOrder): (a: SecretMeta, b: SecretMeta) => number {
  const sign = sort.dir === "desc" ? -1 : 1;
  return (a, b) => {
    const x = sortValue(a, sort.col);
    const y = sortValue(b, sort.col);
    if (missing(x)) return missing(y) ? 0 : 1;
    if (missing(y)) return -1;
    const order = typeof x === "number" && typeof y === "number" ? x - y : compareText(String(x), String(y));
    return sign * order;
  };
}

/** The visible secrets in their groups, each group sorted by the chosen column. */
export function groupSecrets(visible: readonly SecretMeta[], axis: GroupAxis, sort: SortOrder): SecretGroupData[] {
  const compare = compareBy(sort);
  if (axis === "none") {
    return visible.length === 0 ? [] : [{ key: "", label: null, secrets: [...visible].sort(compare) }];
  }
  const groups = new Map<string, SecretMeta[]>();
  for (const secret of visible) {
    const key = groupValue(secret, axis);
    const members = groups.get(key);
    if (members) members.push(secret);
    else groups.set(key, [secret]);
  }
  return [...groups.entries()]
    .map(([key, secrets]) => ({ key, label: key === "" ? null : key, secrets: secrets.sort(compare) }))
    .sort((a, b) => {
      if (a.label === null) return b.label === null ? 0 : 1;
      if (b.label === null) return -1;
      return compareText(a.label, b.label);
    });
}

/** Trimmed distinct values in locale order. */
export function distinctSorted(values: Iterable<string | null | undefined>): string[] {
  const seen = new Map<string, string>();
  for (const value of values) {
    const text = trimmed(value);
    if (text !== "" && !seen.has(text)) seen.set(text, text);
  }
  return [...seen.values()].sort(compareText);
}

/** Values by how often they occur, most frequent first. */
export function byFrequency(values: Iterable<string>): string[] {
  const counts = new Map<string, number>();
  for (const value of values) if (value !== "") counts.set(value, (counts.get(value) ?? 0) + 1);
  return [...counts.entries()].sort((a, b) => b[1] - a[1]).map(([value]) => value);
}
