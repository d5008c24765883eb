import { ArrowDownAZ, ArrowUpAZ, ChevronDown, Filter, ListChecks, X } from "lucide-react";
import { useCallback, useEffect, useMemo, useRef, useState, type RefObject } from "react";
import { useNavigate } from "react-router";
import { KindIcon } from "../../components/KindIcon";
import { ProviderBadge } from "../../components/ProviderBadge";
import { SkeletonRows } from "../../components/SkeletonRows";
import { useTranslate, type TextKey } from "../../i18n";
import { kindBadgeStyle } from "../../lib/kindBadges";
import { secretPath } from "../../lib/openSecret";
import { BulkBar } from "./BulkBar";
import { HealthSummary } from "./HealthSummary";
import { SecretRow } from "./SecretRow";
import { useSecretsView } from "./view/context";
import { compareText, type SecretGroupData } from "./view/derive";
import { facetCategories, sortColumns, type FacetCategory, type SortColumn } from "./view/viewState";

const sortLabelKeys: Record<SortColumn, TextKey> = {
  name: "secrets.table.name",
  kind: "secrets.table.kind",
  lastUsed: "secrets.table.lastUsed",
  rotation: "secrets.workspace.sort.rotation",
};

// The filter popover lists its groups in this order.
const popoverOrder: FacetCategory[] = ["env", "tier", "kind", "provider", "tags"];

function FilterPopover({ onClose, opener }: { onClose: () => void; opener: RefObject<HTMLButtonElement | null> }) {
  const t = useTranslate();
  const { facets, view, dispatch } = useSecretsView();
  const anySelected = facetCategories.some((cat) => view.facetFilters[cat].size > 0);
  // Escape closes the popover only, before the workspace would close the pane behind it, and the
  // focus goes back to its button.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.stopPropagation();
      onClose();
      opener.current?.focus();
    };
    document.addEventListener("keydown", onKey, true);
    return () => document.removeEventListener("keydown", onKey, true);
  }, [onClose, opener]);
  return (
    <>
      <div className="secrets-filter-scrim" data-testid="filter-scrim" onClick={onClose} />
      <div className="secrets-filter-pop" role="dialog" aria-label={t("secrets.workspace.filter.button")}>
        {popoverOrder.map((cat) => {
          const values = [...facets[cat].entries()].sort((a, b) => compareText(a[0], b[0]));
          if (values.length === 0) return null;
          return (
            <div key={cat} className="secrets-filter-group" data-facet={cat}>
              <div className="secrets-facet-label">{t(`secrets.workspace.facet.${cat}`)}</div>
              <div className="secrets-filter-chips">
                {values.map(([value, count]) => (
                  <button
                    key={value}
                    type="button"
                    className="tag-chip"
                    data-active={view.facetFilters[cat].has(value) ? "true" : undefined}
                    aria-pressed={view.facetFilters[cat].has(value)}
                    onClick={() => dispatch({ type: "toggleFacet", cat, value })}
                  >
                    {value} <span className="text-paper-faint">{count}</span>
                  </button>
                ))}
              </div>
            </div>
          );
        })}
        {anySelected && (
          <button type="button" className="tag-chip" onClick={() => dispatch({ type: "clearFacets" })}>
            {t("secrets.workspace.filter.clearAll")}
          </button>
        )}
      </div>
    </>
  );
}

function ListToolbar() {
  const t = useTranslate();
  const { view, dispatch } = useSecretsView();
  const [filtersOpen, setFiltersOpen] = useState(false);
  const filtersButton = useRef<HTMLButtonElement>(null);
  const closeFilters = useCallback(() => setFiltersOpen(false), []);
  const selectedCount = facetCategories.reduce((n, cat) => n + view.facetFilters[cat].size, 0);
  const active = facetCategories.flatMap((cat) => [...view.facetFilters[cat]].map((value) => ({ cat, value })));
  const asc = view.sort.dir === "asc";
  return (
    <>
      <div className="secrets-list-toolbar">
        <label className="secrets-sort">
          <span className="sr-only">{t("secrets.workspace.sort.label")}</span>
          <select
            className="secrets-sort-select"
            aria-label={t("secrets.workspace.sort.label")}
            value={view.sort.col}
            onChange={(event) => dispatch({ type: "setSort", col: event.target.value as SortColumn })}
          >
            {sortColumns.map((col) => (
              <option key={col} value={col}>
                {t(sortLabelKeys[col])}
              </option>
            ))}
          </select>
        </label>
        <button
          type="button"
          className="toolbar-button"
          title={asc ? t("secrets.workspace.sort.dirAsc") : t("secrets.workspace.sort.dirDesc")}
          aria-label={asc ? t("secrets.workspace.sort.dirAsc") : t("secrets.workspace.sort.dirDesc")}
          onClick={() => dispatch({ type: "setSort", col: view.sort.col })}
        >
          {asc ? <ArrowDownAZ size={14} aria-hidden="true" /> : <ArrowUpAZ size={14} aria-hidden="true" />}
        </button>
        <button
          type="button"
          className="toolbar-button"
          aria-pressed={view.selectMode}
          onClick={() => dispatch({ type: "toggleSelectMode" })}
        >
          <ListChecks size={14} aria-hidden="true" />
          {t("secrets.bulk.select")}
        </button>
        <div className="secrets-filter">
          <button ref={filtersButton} type="button" className="toolbar-button" aria-expanded={filtersOpen} onClick={() => setFiltersOpen((o) => !o)}>
            <Filter size={14} aria-hidden="true" />
            {t("secrets.workspace.filter.button")}
            {selectedCount > 0 && <span className="secrets-filter-count">{selectedCount}</span>}
          </button>
          {filtersOpen && <FilterPopover onClose={closeFilters} opener={filtersButton} />}
        </div>
      </div>
      {active.length > 0 && (
        <div className="secrets-active-filters">
          {active.map(({ cat, value }) => (
            <button
              key={`${cat}:${value}`}
              type="button"
              className="tag-chip"
              data-active="true"
              data-active-facet={cat}
              title={t("secrets.workspace.filter.remove")}
              onClick={() => dispatch({ type: "toggleFacet", cat, value })}
            >
              {value} <X size={11} aria-hidden="true" />
            </button>
          ))}
          <button type="button" className="tag-chip" onClick={() => dispatch({ type: "clearFacets" })}>
            {t("secrets.workspace.filter.clearAll")}
          </button>
        </div>
      )}
    </>
  );
}

function SecretGroup({ group, onOpen }: { group: SecretGroupData; onOpen: (name: string) => void }) {
  const t = useTranslate();
  const { view, dispatch, favorites, toggleFavorite, now } = useSecretsView();
  const collapsed = view.collapsedGroups.has(group.key);
  const axis = view.groupBy;
  let label: string;
  if (group.label === null) label = t("secrets.workspace.group.none");
  else if (axis === "kind") label = t(kindBadgeStyle(group.label).labelKey);
  else label = group.label;
  const onStar = useCallback((name: string) => void toggleFavorite(name), [toggleFavorite]);
  return (
    <section data-group={group.key}>
      {axis !== "none" && (
        <button
          type="button"
          className="secret-group-header flex w-full items-center gap-2"
          aria-expanded={!collapsed}
          onClick={() => dispatch({ type: "toggleCollapsed", key: group.key })}
        >
          <ChevronDown size={14} aria-hidden="true" style={{ transform: collapsed ? "rotate(-90deg)" : undefined }} />
          {axis === "provider" && group.label !== null && <ProviderBadge slug={group.label} />}
          {axis === "kind" && group.label !== null && <KindIcon kind={group.label} size={18} />}
          <span>{label}</span>
          <span className="text-paper-faint">{group.secrets.length}</span>
        </button>
      )}
      {!collapsed &&
        group.secrets.map((secret) => (
          <SecretRow
            key={secret.name}
            secret={secret}
            active={view.activeName === secret.name}
            selectMode={view.selectMode}
            selected={view.selected.has(secret.name)}
            favorite={favorites.has(secret.name)}
            now={now}
            onOpen={onOpen}
            onToggleFavorite={onStar}
          />
        ))}
    </section>
  );
}

export function SecretList() {
  const t = useTranslate();
  const navigate = useNavigate();
  const { secrets, groups, view, dispatch, isNarrow, visibleCount } = useSecretsView();
  const selectMode = view.selectMode;
  const onOpen = useCallback(
    (name: string) => {
      if (selectMode) dispatch({ type: "toggleSelected", name });
      else if (isNarrow) navigate(secretPath(name));
      else dispatch({ type: "setActive", name });
    },
    [selectMode, isNarrow, dispatch, navigate],
  );
  const showHealth = view.query.trim() === "" && view.smartView === null;

  const body = useMemo(() => {
    if (secrets === null) return <SkeletonRows rows={6} />;
    if (secrets.length === 0) return <div className="card p-4 text-sm text-paper-dim">{t("secrets.workspace.empty.vault")}</div>;
    if (visibleCount === 0) {
      return <div className="card p-4 text-sm text-paper-dim">{t("secrets.workspace.empty.filtered")}</div>;
    }
    return (
      <>
        {showHealth && <HealthSummary />}
        {groups.map((group) => (
          <SecretGroup key={group.key} group={group} onOpen={onOpen} />
        ))}
      </>
    );
  }, [secrets, visibleCount, showHealth, groups, onOpen, t]);

  return (
    <div className="secrets-list">
      <ListToolbar />
      {selectMode && <BulkBar />}
      <div className="secrets-list-scroll">{body}</div>
    </div>
  );
}
