import { ArrowDownAZ, ArrowUpAZ, ChevronDown, Filter, ListChecks, X } from "lucide-react";
import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type FocusEvent,
  type ReactNode,
  type RefObject,
} from "react";
import { useNavigate } from "react-router";
import { KindIcon } from "../../components/KindIcon";
import { ProviderBadge } from "../../components/ProviderBadge";
import { SkeletonRows } from "../../components/SkeletonRows";
import { useTranslate, type TextKey } from "../../i18n";
import { kindBadgeStyle } from "../../lib/kindBadges";
import { focusPlace } from "../../lib/focusKeeper";
import { useMenuUnderCover } from "../../lib/menuUnderCover";
import { secretPath } from "../../lib/openSecret";
import { rowTops, useMeasuredHeights, useScrollWindow, windowedVariedRuns } from "../../lib/windowedRows";
import { BulkBar } from "./BulkBar";
import { HealthSummary } from "./HealthSummary";
import { entryKeyOf, estimatedHeight, rowKey, secretListEntries } from "./secretListEntries";
import { SecretRow } from "./SecretRow";
import { useEndKept } from "./useEndKept";
import { secretRowButton } from "./secretRowFocus";
import { secretRowPlace } from "./secretRowPlace";
import { useSecretsView } from "./view/context";
import { compareText, type SecretGroupData } from "./view/derive";
import { facetCategories, sortColumns, type FacetCategory, type SortColumn } from "./view/viewState";

/** The scrolled window, as the scroll hook gives it. */
interface ScrollWindow {
  scrollTop: number;
  viewport: number;
  overscan: number;
}

/** The estimated height of the scroller until it is measured. */
const SCROLLER_HEIGHT = 1200;
/** The window moves by this many pixels of scrolling at a time; the overscan covers the rest. */
const SCROLL_STEP = 24;
/** A list of up to this many headers and rows is drawn whole: it costs little, and every row stays in the page. */
const DRAWN_WHOLE = 120;
const ENTRY_SELECTOR = "[data-secret], [data-group-header]";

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
  // focus goes back to its button. The arrows are the popover's while it is open, from its button
  // as from a chip: the list behind it does not move.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "ArrowDown" || event.key === "ArrowUp") {
        event.preventDefault();
        event.stopPropagation();
        return;
      }
      if (event.key !== "Escape") return;
      event.stopPropagation();
      onClose();
      opener.current?.focus();
    };
    document.addEventListener("keydown", onKey, true);
    return () => document.removeEventListener("keydown", onKey, true);
  }, [onClose, opener]);
  const popRef = useMenuUnderCover<HTMLDivElement>(true, onClose, opener);
  return (
    <>
      <div className="secrets-filter-scrim" data-testid="filter-scrim" onClick={onClose} />
      <div ref={popRef} className="secrets-filter-pop" role="dialog" aria-label={t("secrets.workspace.filter.button")}>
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

/** A group's name, as its header shows it. */
function groupName(t: ReturnType<typeof useTranslate>, group: SecretGroupData, axis: string): string {
  if (group.label === null) return t("secrets.workspace.group.none");
  if (axis === "kind") return t(kindBadgeStyle(group.label).labelKey);
  return group.label;
}

function GroupHeader({ group }: { group: SecretGroupData }) {
  const t = useTranslate();
  const { view, dispatch } = useSecretsView();
  const collapsed = view.collapsedGroups.has(group.key);
  const axis = view.groupBy;
  const label = groupName(t, group, axis);
  return (
    <button
      type="button"
      className="secret-group-header flex w-full items-center gap-2"
      data-group-header={group.key}
      aria-expanded={!collapsed}
      onClick={() => dispatch({ type: "toggleCollapsed", key: group.key })}
    >
      <ChevronDown size={14} aria-hidden="true" style={{ transform: collapsed ? "rotate(-90deg)" : undefined }} />
      {axis === "provider" && group.label !== null && <ProviderBadge slug={group.label} />}
      {axis === "kind" && group.label !== null && <KindIcon kind={group.label} size={18} />}
      <span>{label}</span>
      <span className="text-paper-faint">{group.secrets.length}</span>
    </button>
  );
}

/** Where the list of groups starts in the scrolled content, below the health summary. */
function useListTop(scroller: RefObject<HTMLElement | null>, list: RefObject<HTMLElement | null>): number {
  const [top, setTop] = useState(0);
  // Read after every draw: what is above the list (the health summary) changes with the view.
  // eslint-disable-next-line react-hooks/exhaustive-deps -- set only when it moved, so it settles
  useLayoutEffect(() => {
    const outer = scroller.current;
    const inner = list.current;
    if (!outer || !inner) return;
    const box = outer.getBoundingClientRect();
    // Nothing is laid out (a hidden page): the list stays where it was last seen.
    if (box.height === 0) return;
    const measured = inner.getBoundingClientRect().top - box.top + outer.scrollTop;
    // eslint-disable-next-line react-hooks/set-state-in-effect -- known only once laid out; set again only when it moved
    if (Math.abs(measured - top) >= 1) setTop(measured);
  });
  return top;
}

/** Space for entries not drawn, of the height they would take. */
function Gap({ height }: { height: number }) {
  if (height <= 0) return null;
  return <div aria-hidden="true" style={{ height }} />;
}

/**
 * The groups' headers and rows, drawn only near the scrolled window, the focused entry and the
 * active row: a vault of thousands draws the rows on screen, each row measured once drawn.
 */
function SecretGroups({ scroller, window: { scrollTop, viewport, overscan } }: { scroller: RefObject<HTMLElement | null>; window: ScrollWindow }) {
  const navigate = useNavigate();
  const { groups, view, dispatch, isNarrow, favorites, toggleFavorite, now } = useSecretsView();
  const { selectMode, activeName } = view;
  const onOpen = useCallback(
    (name: string) => {
      if (selectMode) dispatch({ type: "toggleSelected", name });
      else if (isNarrow) navigate(secretPath(name));
      else dispatch({ type: "setActive", name });
    },
    [selectMode, isNarrow, dispatch, navigate],
  );
  const onStar = useCallback((name: string) => void toggleFavorite(name), [toggleFavorite]);
  const t = useTranslate();

  const entries = useMemo(
    () => secretListEntries(groups, view.groupBy !== "none", view.collapsedGroups),
    [groups, view.groupBy, view.collapsedGroups],
  );
  const { heights, observe } = useMeasuredHeights(ENTRY_SELECTOR, entryKeyOf);
  const tops = useMemo(() => rowTops(entries.list.map((entry) => heights.get(entry.key) ?? estimatedHeight(entry))), [entries, heights]);

  const list = useRef<HTMLDivElement>(null);
  const listTop = useListTop(scroller, list);
  const [focusedKey, setFocusedKey] = useState<string | null>(null);
  const activeIndex = activeName === null ? -1 : (entries.index.get(rowKey(activeName)) ?? -1);
  const focusedIndex = focusedKey === null ? -1 : (entries.index.get(focusedKey) ?? -1);
  const runs =
    entries.list.length <= DRAWN_WHOLE
      ? [{ start: 0, end: entries.list.length }]
      : windowedVariedRuns({ tops, scrollTop: scrollTop - listTop, viewport, overscan, kept: [focusedIndex, activeIndex] });

  // Each drawn entry is measured, and measured again as it changes size.
  useLayoutEffect(() => observe(list.current));
  // End from a row takes the focus to the last row once it is drawn, as it takes the view there.
  const focusLast = useRef(false);
  useEndKept(scroller, tops, () => {
    focusLast.current = list.current?.contains(document.activeElement) === true;
  });
  const lastEntry = entries.list.at(-1);
  const lastName = lastEntry?.kind === "row" ? lastEntry.secret.name : undefined;
  useLayoutEffect(() => {
    if (!focusLast.current) return;
    const button = secretRowButton(lastName);
    if (button === null) return;
    focusLast.current = false;
    button.focus({ preventScroll: true });
  });

  // A newly active row (the arrows, a reveal request) is drawn above and scrolled into view.
  const activeDrawn = activeIndex >= 0;
  useLayoutEffect(() => {
    if (activeName !== null && activeDrawn) focusPlace(secretRowPlace(activeName))?.scrollIntoView({ block: "nearest" });
  }, [activeName, activeDrawn]);

  const onFocus = (event: FocusEvent) => setFocusedKey(entryKeyOf(event.target));
  const onBlur = (event: FocusEvent<HTMLElement>) => {
    if (!event.currentTarget.contains(event.relatedTarget)) setFocusedKey(null);
  };

  // Each group with any entry drawn is a section of its header and its list of rows; the space of
  // the entries left out goes before, between and after them.
  const drawn = (index: number) => runs.some((run) => index >= run.start && index < run.end);
  const space = (key: string, from: number, to: number) => <Gap key={key} height={(tops[to] ?? 0) - (tops[from] ?? 0)} />;
  const body: ReactNode[] = [];
  let done = 0;
  entries.groups.forEach(({ group, start, rowsStart, end }, g) => {
    if (!runs.some((run) => run.start < end && run.end > start)) return;
    body.push(space(`gap-${g}`, done, start));
    done = start;
    const header = rowsStart > start;
    const section: ReactNode[] = [];
    if (header && drawn(start)) {
      section.push(<GroupHeader key="header" group={group} />);
      done = rowsStart;
    }
    const rows: ReactNode[] = [];
    for (let index = rowsStart; index < end; index++) {
      const entry = entries.list[index];
      if (entry?.kind !== "row" || !drawn(index)) continue;
      (rows.length === 0 ? section : rows).push(space(`gap-${index}`, done, index));
      rows.push(
        <SecretRow
          key={entry.secret.name}
          secret={entry.secret}
          active={activeName === entry.secret.name}
          selectMode={selectMode}
          selected={view.selected.has(entry.secret.name)}
          favorite={favorites.has(entry.secret.name)}
          now={now}
          onOpen={onOpen}
          onToggleFavorite={onStar}
          position={index - rowsStart + 1}
          setSize={group.secrets.length}
        />,
      );
      done = index + 1;
    }
    if (rows.length > 0) {
      rows.push(space("gap-tail", done, end));
      section.push(
        // Named by the group itself, not by its header, which the window may leave out.
        <div key="rows" role="list" aria-label={header ? groupName(t, group, view.groupBy) : undefined}>
          {rows}
        </div>,
      );
    } else {
      section.push(space("gap-tail", done, end));
    }
    done = end;
    body.push(
      <section key={`group-${group.key}`} data-group={group.key}>
        {section}
      </section>,
    );
  });
  body.push(space("gap-end", done, entries.list.length));

  return (
    <div ref={list} onFocus={onFocus} onBlur={onBlur}>
      {body}
    </div>
  );
}

export function SecretList() {
  const t = useTranslate();
  const { secrets, view, visibleCount } = useSecretsView();
  const scroller = useRef<HTMLDivElement>(null);
  const { scrollTop, viewport, overscan, onScroll } = useScrollWindow(scroller, SCROLL_STEP, SCROLLER_HEIGHT);
  const showHealth = view.query.trim() === "" && view.smartView === null;

  let body: ReactNode;
  if (secrets === null) body = <SkeletonRows rows={6} />;
  else if (secrets.length === 0) body = <div className="card p-4 text-sm text-paper-dim">{t("secrets.workspace.empty.vault")}</div>;
  else if (visibleCount === 0) body = <div className="card p-4 text-sm text-paper-dim">{t("secrets.workspace.empty.filtered")}</div>;
  else {
    body = (
      <>
        {showHealth && <HealthSummary />}
        <SecretGroups scroller={scroller} window={{ scrollTop, viewport, overscan }} />
      </>
    );
  }

  return (
    <div className="secrets-list">
      <ListToolbar />
      {view.selectMode && <BulkBar />}
      <div ref={scroller} onScroll={onScroll} className="secrets-list-scroll">
        {body}
      </div>
    </div>
  );
}
