// The workspace's view state: what is selected, filtered, sorted and folded. One reducer per page
// visit; the actions that often arrive with nothing to change hand back the same state object so
// the memoised derivations and effects keyed on it stay put.

export const groupAxes = ["kind", "client", "provider", "project", "environment", "none"] as const;
export type GroupAxis = (typeof groupAxes)[number];

export const smartViews = ["rotation_overdue", "production", "protected", "unused_90d", "untagged"] as const;
export type SmartView = (typeof smartViews)[number];

export const facetCategories = ["env", "tier", "kind", "tags", "provider"] as const;
export type FacetCategory = (typeof facetCategories)[number];
export type FacetFilters = Readonly<Record<FacetCategory, ReadonlySet<string>>>;

export const sortColumns = ["name", "kind", "lastUsed", "rotation"] as const;
export type SortColumn = (typeof sortColumns)[number];
export type SortDir = "asc" | "desc";
export interface SortOrder {
  col: SortColumn;
  dir: SortDir;
}

export interface SecretsView {
  space: string;
  groupBy: GroupAxis;
  projectId: string | null;
  smartView: SmartView | null;
  query: string;
  facetFilters: FacetFilters;
  sort: SortOrder;
  selectMode: boolean;
  selected: ReadonlySet<string>;
  activeName: string | null;
  collapsedGroups: ReadonlySet<string>;
}

export function emptyFacets(): FacetFilters {
  return { env: new Set(), tier: new Set(), kind: new Set(), tags: new Set(), provider: new Set() };
}

export function defaultSecretsView(): SecretsView {
  return {
    space: "all",
    groupBy: "kind",
    projectId: null,
    smartView: null,
    query: "",
    facetFilters: emptyFacets(),
    sort: { col: "name", dir: "asc" },
    selectMode: false,
    selected: new Set(),
    activeName: null,
    collapsedGroups: new Set(),
  };
}

export type SecretsViewAction =
  | { type: "setSpace"; space: string }
  | { type: "setGroupBy"; axis: GroupAxis }
  | { type: "setProject"; projectId: string | null }
  | { type: "setSmartView"; view: SmartView | null }
  | { type: "setQuery"; query: string }
  | { type: "toggleFacet"; cat: FacetCategory; value: string }
  | { type: "clearFacets" }
  | { type: "setSort"; col: SortColumn }
  | { type: "toggleCollapsed"; key: string }
  | { type: "setActive"; name: string | null }
  | { type: "toggleSelectMode" }
  | { type: "toggleSelected"; name: string }
  | { type: "clearSelection" }
  | { type: "pruneMissing"; present: ReadonlySet<string>; spaces: ReadonlySet<string> };

function toggled(set: ReadonlySet<string>, value: string): Set<string> {
  const next = new Set(set);
  if (next.has(value)) next.delete(value);
  else next.add(value);
  return next;
}

export function secretsViewReducer(state: SecretsView, action: SecretsViewAction): SecretsView {
  switch (action.type) {
    case "setSpace":
      return state.space === action.space ? state : { ...state, space: action.space };
    case "setGroupBy":
      return state.groupBy === action.axis ? state : { ...state, groupBy: action.axis };
    case "setProject":
      return state.projectId === action.projectId ? state : { ...state, projectId: action.projectId };
    case "setSmartView":
      return state.smartView === action.view ? state : { ...state, smartView: action.view };
    case "setQuery":
      return { ...state, query: action.query };
    case "toggleFacet":
      return {
        ...state,
        facetFilters: { ...state.facetFilters, [action.cat]: toggled(state.facetFilters[action.cat], action.value) },
      };
    case "clearFacets":
      return { ...state, facetFilters: emptyFacets(), query: "" };
    case "setSort":
      return {
        ...state,
        sort:
          state.sort.col === action.col
            ? { col: action.col, dir: state.sort.dir === "asc" ? "desc" : "asc" }
            : { col: action.col, dir: "asc" },
      };
    case "toggleCollapsed":
      return { ...state, collapsedGroups: toggled(state.collapsedGroups, action.key) };
    case "setActive":
      return state.activeName === action.name ? state : { ...state, activeName: action.name };
    case "toggleSelectMode":
      return state.selectMode
        ? { ...state, selectMode: false, selected: new Set() }
        : { ...state, selectMode: true };
    case "toggleSelected":
      return { ...state, selected: toggled(state.selected, action.name) };
    case "clearSelection":
      return state.selected.size === 0 ? state : { ...state, selected: new Set() };
    case "pruneMissing": {
      const activeName = state.activeName !== null && !action.present.has(state.activeName) ? null : state.activeName;
      const keptSelected = [...state.selected].filter((name) => action.present.has(name));
      const selected = keptSelected.length === state.selected.size ? state.selected : new Set(keptSelected);
      const space = action.spaces.has(state.space) ? state.space : "all";
      if (activeName === state.activeName && selected === state.selected && space === state.space) return state;
      return { ...state, activeName, selected, space };
    }
  }
}
