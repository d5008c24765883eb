// The view's two outside homes: the hash route's query string (space, grouping, project, smart
// view, search text and active secret, so a link or a reload lands on the same list) and the
// tab's session record (facets, sort and folded groups).
import {
  defaultSecretsView,
  emptyFacets,
  facetCategories,
  groupAxes,
  smartViews,
  sortColumns,
  type FacetFilters,
  type GroupAxis,
  type SecretsView,
  type SmartView,
  type SortOrder,
} from "./viewState";

export const sessionKey = "wenvara.secretsView.v1";

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function texts(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((v): v is string => typeof v === "string") : [];
}

export interface SessionRecord {
  facetFilters: FacetFilters;
  sort: SortOrder;
  collapsedGroups: ReadonlySet<string>;
}

/** The session record's fields, or null when the stored text is absent or no object. */
export function parseSessionRecord(raw: string | null): SessionRecord | null {
  if (raw === null) return null;
  let parsed: unknown;
  try {
    parsed = JSON.parse(raw);
  } catch {
    return null;
  }
  if (!isRecord(parsed)) return null;
  const facetsIn = isRecord(parsed.facetFilters) ? parsed.facetFilters : {};
  const facetFilters = emptyFacets() as Record<string, ReadonlySet<string>>;
  for (const cat of facetCategories) facetFilters[cat] = new Set(texts(facetsIn[cat]));
  const sortIn = isRecord(parsed.sort) ? parsed.sort : {};
  const col = (sortColumns as readonly unknown[]).includes(sortIn.col) ? (sortIn.col as SortOrder["col"]) : "name";
  const dir = sortIn.dir === "asc" || sortIn.dir === "desc" ? sortIn.dir : "asc";
  return {
    facetFilters: facetFilters as FacetFilters,
    sort: { col, dir },
    collapsedGroups: new Set(texts(parsed.collapsedGroups)),
  };
}

export function serializeSessionRecord(view: SecretsView): string {
  const facetFilters = Object.fromEntries(facetCategories.map((cat) => [cat, [...view.facetFilters[cat]]]));
  return JSON.stringify({ facetFilters, sort: view.sort, collapsedGroups: [...view.collapsedGroups] });
}

function session(): Storage | null {
  try {
    return window.sessionStorage;
  } catch {
    return null;
  }
}

export function readSessionRecord(): SessionRecord | null {
  try {
    return parseSessionRecord(session()?.getItem(sessionKey) ?? null);
  } catch {
    return null;
  }
}

export function writeSessionRecord(view: SecretsView): void {
  try {
    session()?.setItem(sessionKey, serializeSessionRecord(view));
  } catch {
    // A full or refused storage only costs the restore after a reload.
  }
}

export function removeSessionRecord(): void {
  try {
    session()?.removeItem(sessionKey);
  } catch {
    // As above.
  }
}

function validSpaceParam(value: string): boolean {
  if (value === "all" || value === "personal") return true;
  for (const prefix of ["client:", "space:"]) {
    if (value.startsWith(prefix) && value.length > prefix.length) return true;
  }
  return false;
}

/** The default view, then the session record, then the accepted query parameters. */
export function initialSecretsView(params: URLSearchParams, record: SessionRecord | null): SecretsView {
  const view = defaultSecretsView();
  if (record) {
    view.facetFilters = record.facetFilters;
    view.sort = record.sort;
    view.collapsedGroups = record.collapsedGroups;
  }
  const space = params.get("space");
  if (space !== null && validSpaceParam(space)) view.space = space;
  const project = params.get("project")?.trim();
  if (project) view.projectId = project;
  const group = params.get("group");
  if (group !== null && (groupAxes as readonly string[]).includes(group)) view.groupBy = group as GroupAxis;
  const smart = params.get("view");
  if (smart !== null && (smartViews as readonly string[]).includes(smart)) view.smartView = smart as SmartView;
  const q = params.get("q");
  if (q !== null) view.query = q;
  const sel = params.get("sel");
  if (sel) view.activeName = sel;
  return view;
}

/** The query string that mirrors the view, "" when everything is at its default. */
export function viewSearch(view: Pick<SecretsView, "space" | "groupBy" | "projectId" | "smartView" | "query" | "activeName">): string {
  const params = new URLSearchParams();
  if (view.space !== "all") params.set("space", view.space);
  if (view.groupBy !== "kind") params.set("group", view.groupBy);
  if (view.projectId !== null) params.set("project", view.projectId);
  if (view.smartView !== null) params.set("view", view.smartView);
  if (view.query.trim() !== "") params.set("q", view.query);
  if (view.activeName !== null) params.set("sel", view.activeName);
  const text = params.toString();
  return text === "" ? "" : `?${text}`;
}
