import { Download, ScrollText, Search, X } from "lucide-react";
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useSearchParams } from "react-router";
import { RefreshButton } from "../../components/RefreshButton";
import { SkeletonRows } from "../../components/SkeletonRows";
import { useTranslate } from "../../i18n";
import { auditLog, exportAudit } from "../../lib/commands";
import { errorText, isLockedError } from "../../lib/errors";
import { createRunSequence, usePolling } from "../../lib/polling";
import { saveFileDialog } from "../../lib/fileDialogs";
import { toast } from "../../lib/toast";
import type { AuditEntry } from "../../lib/types";
import { AuditEntryRow } from "./AuditEntryRow";
import {
  AUDIT_INTERVAL_MS,
  AUDIT_PAGE_SIZE,
  appendAuditPage,
  baseName,
  defaultExportName,
  EXPORT_LIMIT,
  exportFormatFor,
  filterAudit,
  mergeAuditPages,
  outcomeCounts,
  type OutcomeFilter,
} from "./auditModel";
import { OutcomeChips } from "./OutcomeChips";
import { busyButton } from "../../lib/busyButton";

function typingInto(element: Element | null): boolean {
  if (!(element instanceof HTMLElement)) return false;
  return element.tagName === "INPUT" || element.tagName === "TEXTAREA" || element.isContentEditable;
}

export function ActivityPage() {
  const t = useTranslate();
  const [searchParams, setSearchParams] = useSearchParams();
  const [seed] = useState(() => searchParams.get("secret"));
  const [entries, setEntries] = useState<AuditEntry[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [search, setSearch] = useState(seed ?? "");
  const [outcome, setOutcome] = useState<OutcomeFilter>("all");
  const [loadingMore, setLoadingMore] = useState(false);
  const [exhausted, setExhausted] = useState(false);
  const [runs] = useState(createRunSequence);
  const held = useRef<AuditEntry[]>([]);
  const searchBox = useRef<HTMLInputElement>(null);

  const keep = (next: AuditEntry[]) => {
    held.current = next;
    setEntries(next);
  };

  const load = useCallback(async () => {
    const run = runs.next();
    try {
      const fresh = await auditLog({ limit: AUDIT_PAGE_SIZE, offset: 0 });
      if (runs.accept(run)) {
        // Older pages the user loaded stay below the fresh first page.
        const next = held.current.length > AUDIT_PAGE_SIZE ? mergeAuditPages(fresh, held.current) : fresh;
        held.current = next;
        setEntries(next);
        setError(null);
      }
    } catch (failure) {
      // The lock screen covers a locked vault; it is no failure of the log.
      if (runs.accept(run) && !isLockedError(failure)) setError(errorText(failure));
    }
  }, [runs]);

  usePolling(load, AUDIT_INTERVAL_MS);

  const loadMore = async () => {
    setLoadingMore(true);
    try {
      const page = await auditLog({ limit: AUDIT_PAGE_SIZE, offset: held.current.length });
      keep(appendAuditPage(held.current, page));
      if (page.length < AUDIT_PAGE_SIZE) setExhausted(true);
    } catch (failure) {
      setError(errorText(failure));
    } finally {
      setLoadingMore(false);
    }
  };

  // The address seeds the search once; after an edit it would only undo the user's text.
  useEffect(() => {
    if (seed === null || search === seed || !searchParams.has("secret")) return;
    setSearchParams(
      (params) => {
        params.delete("secret");
        return params;
      },
      { replace: true },
    );
  }, [search, seed, searchParams, setSearchParams]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "/" || event.defaultPrevented) return;
      if (document.querySelector("dialog[open]") !== null || typingInto(document.activeElement)) return;
      event.preventDefault();
      searchBox.current?.focus();
    };
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, []);

  const runExport = async () => {
    try {
      const dest = await saveFileDialog({
        title: t("activity.export.dialogTitle"),
        defaultPath: defaultExportName(),
        filters: [
          { name: t("activity.export.csvFilter"), extensions: ["csv"] },
          { name: t("activity.export.jsonFilter"), extensions: ["json"] },
        ],
      });
      if (dest === null) return;
      const count = await exportAudit({ format: exportFormatFor(dest), dest, limit: EXPORT_LIMIT });
      toast.success(t("activity.export.done", { count, name: baseName(dest) }));
    } catch (failure) {
      toast.error(t("activity.export.failed", { reason: errorText(failure) }));
    }
  };

  const counts = useMemo(() => outcomeCounts(entries ?? []), [entries]);
  const visible = useMemo(() => filterAudit(entries ?? [], outcome, search), [entries, outcome, search]);
  const query = search.trim();

  let list;
  if (entries === null) {
    list = error === null ? <SkeletonRows rows={6} /> : null;
  } else if (entries.length === 0) {
    list = (
      <div className="card flex flex-col items-center gap-1 p-8 text-center">
        <ScrollText size={28} className="text-paper-faint" aria-hidden="true" />
        <p className="text-sm text-paper">{t("activity.empty.title")}</p>
        <p className="text-xs text-paper-dim">{t("activity.empty.hint")}</p>
      </div>
    );
  } else if (visible.length === 0) {
    list = (
      <p className="p-4 text-center text-sm text-paper-dim">
        {query === "" ? t("activity.noMatch") : t("activity.noMatchFor", { query: search })}
      </p>
    );
  } else {
    list = (
      <ul className="card divide-y divide-ink-600/40" aria-label={t("activity.title")}>
        {visible.map((entry, index) => (
          <AuditEntryRow key={`${index}:${entry.ts}:${entry.tool}`} entry={entry} />
        ))}
      </ul>
    );
  }

  return (
    <main data-screen="ActivityPage" className="mx-auto flex w-full max-w-4xl flex-col gap-4 overflow-y-auto p-6">
      <header className="flex items-start gap-3">
        <div className="flex min-w-0 flex-1 flex-col gap-1">
          <h1 className="text-xl font-semibold text-paper">{t("activity.title")}</h1>
          <p className="text-sm text-paper-dim">{t("activity.subtitle")}</p>
        </div>
        <button
          type="button"
          className="btn-ghost flex-none px-3 py-1.5 text-sm"
          disabled={entries === null || entries.length === 0}
          onClick={() => void runExport()}
        >
          <Download size={14} aria-hidden="true" />
          {t("activity.export.button")}
        </button>
        <RefreshButton
          load={load}
          className="btn-icon flex-none"
          title={t("activity.refreshNow")}
          label={t("activity.refreshNow")}
        />
      </header>

      <div className="card flex flex-col gap-3 p-3">
        <div className="flex items-center gap-2">
          <Search size={16} className="flex-none text-paper-faint" aria-hidden="true" />
          <input
            ref={searchBox}
            type="search"
            className="min-w-0 flex-1 bg-transparent text-sm text-paper placeholder:text-paper-faint"
            placeholder={t("activity.searchPlaceholder")}
            aria-label={t("activity.searchPlaceholder")}
            value={search}
            onChange={(event) => setSearch(event.target.value)}
            onKeyDown={(event) => {
              if (event.key !== "Escape") return;
              event.preventDefault();
              setSearch("");
              event.currentTarget.blur();
            }}
          />
          {search !== "" && (
            <button
              type="button"
              className="btn-icon flex-none"
              title={t("activity.clearSearch")}
              aria-label={t("activity.clearSearch")}
              onClick={() => setSearch("")}
            >
              <X size={14} aria-hidden="true" />
            </button>
          )}
        </div>
        <OutcomeChips value={outcome} counts={counts} onChange={setOutcome} />
      </div>

      {error !== null && (
        <div role="alert" className="card border-bad/50 p-3 text-sm text-bad">
          {error}
        </div>
      )}

      {list}

      {entries !== null && entries.length >= AUDIT_PAGE_SIZE && !exhausted && (
        <button type="button" className="btn-ghost self-center px-4 py-1.5 text-sm" {...busyButton(loadingMore)} onClick={() => void loadMore()}>
          {t(loadingMore ? "common.loading" : "model.activity.loadMore")}
        </button>
      )}
    </main>
  );
}
