import { Lock, Trash2, TriangleAlert } from "lucide-react";
import { useCallback, useMemo, useRef, useState } from "react";
import { useNavigate } from "react-router";
import { RefreshButton } from "../../../components/RefreshButton";
import { SkeletonRows } from "../../../components/SkeletonRows";
import { useI18n } from "../../../i18n";
import { listDeletedSecrets, purgeSecret, restoreSecret } from "../../../lib/commands";
import { useFocusPlan, type FocusTarget } from "../../../lib/focusKeeper";
import { errorText, isLockedError } from "../../../lib/errors";
import { createRunSequence, usePolling } from "../../../lib/polling";
import { toast } from "../../../lib/toast";
import type { SecretMeta } from "../../../lib/types";
import { purgeText } from "./purgeText";
import { TrashRow } from "./TrashRow";

export const TRASH_POLL_MS = 15_000;

type TrashAction = "restore" | "purge";

/** How many rows on each side of a focused row's control stand ready to take its focus. */
const TRASH_NEIGHBOURS = 10;

/** Up to `count` rows from `row` on, one way, nearest first. */
function rowsFrom(row: Element, count: number, step: (row: Element) => Element | null): Element[] {
  const rows: Element[] = [];
  for (let next = step(row); next !== null && rows.length < count; next = step(next)) rows.push(next);
  return rows;
}

/**
 * Where the focus goes when a row's control goes (restored, purged, its confirmation closed): the
 * same kind of control on that row while the row stays (it is busy until the answer comes), else
 * on the next row, else on the previous, else the list itself. The order is the one shown when the
 * control took the focus; only the rows near it are named, so a Tab costs the same in any list.
 */
function trashFocusPlan(focused: Element): FocusTarget[] {
  const list = focused.closest<HTMLElement>("[data-trash-list]");
  const row = focused.closest<HTMLElement>("[data-trash-row]");
  if (list === null || row === null) return [];
  const action: TrashAction = focused.closest("[data-trash-action=restore]") !== null ? "restore" : "purge";
  const control = (r: Element) => (r.isConnected ? r.querySelector(`[data-trash-action=${action}]`) : null);
  const others = [
    ...rowsFrom(row, TRASH_NEIGHBOURS, (r) => r.nextElementSibling),
    ...rowsFrom(row, TRASH_NEIGHBOURS, (r) => r.previousElementSibling),
  ];
  const gone = () => !row.isConnected;
  return [() => control(row), ...others.map((other) => () => (gone() ? control(other) : null)), () => (gone() ? list : null)];
}

/** Soft-deleted secrets: restore one, or purge it for good after its name is typed. */
export function TrashTab({ standalone = false }: { standalone?: boolean }) {
  const { t } = useI18n();
  const navigate = useNavigate();
  const [items, setItems] = useState<SecretMeta[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [locked, setLocked] = useState(false);
  const [working, setWorking] = useState<string | null>(null);
  const [confirming, setConfirming] = useState<string | null>(null);
  const [typed, setTyped] = useState("");
  const runs = useRef(createRunSequence());
  const listRef = useFocusPlan<HTMLDivElement>(trashFocusPlan);

  const load = useCallback(async () => {
    const run = runs.current.next();
    try {
      const list = await listDeletedSecrets();
      if (!runs.current.accept(run)) return;
      setItems(list);
      setError(null);
      setLocked(false);
    } catch (failure) {
      if (!runs.current.accept(run)) return;
      if (isLockedError(failure)) setLocked(true);
      else setError(errorText(failure));
    }
  }, []);

  usePolling(load, TRASH_POLL_MS);

  const restore = useCallback(
    async (name: string) => {
      setWorking(name);
      try {
        await restoreSecret({ name });
        toast.success(t("trash.toast.restored", { name }));
        void load();
      } catch (failure) {
        setError(errorText(failure));
      } finally {
        setWorking(null);
      }
    },
    [t, load],
  );

  const purge = useCallback(
    async (name: string, confirmedName: string) => {
      setWorking(name);
      try {
        await purgeSecret({ name, confirmedName, reason: t("trash.purge.authReason", { name }) });
        toast.success(t("trash.toast.purged", { name }));
        setConfirming(null);
        setTyped("");
        void load();
      } catch (failure) {
        setError(errorText(failure));
      } finally {
        setWorking(null);
      }
    },
    [t, load],
  );

  const openConfirm = useCallback((name: string) => {
    setConfirming(name);
    setTyped("");
  }, []);

  const closeConfirm = useCallback(() => {
    setConfirming(null);
    setTyped("");
  }, []);

  // Read as of each list's arrival, so the days left move on with the polls; a row whose text
  // stays the same keeps its props and is not drawn again.
  const rows = useMemo(() => (items ?? []).map((item) => ({ item, purge: purgeText(item.purge_after) })), [items]);

  if (locked) {
    return (
      <section data-screen="TrashTab" className="card flex flex-col items-center gap-3 p-8 text-center">
        <Lock size={28} className="text-paper-dim" aria-hidden="true" />
        <h2 className="text-base font-semibold text-paper">{t("trash.locked.title")}</h2>
        <p className="text-sm text-paper-dim">{t("trash.locked.help")}</p>
        <button type="button" className="btn-primary" onClick={() => void navigate("/")}>
          {t("trash.locked.goToStatus")}
        </button>
      </section>
    );
  }

  return (
    <section data-screen="TrashTab" aria-label={t("trash.title")} className="flex flex-col gap-3">
      <header className="flex items-center justify-between gap-3">
        {standalone ? (
          <div className="flex items-center gap-2">
            <Trash2 size={18} className="text-accent" aria-hidden="true" />
            <h1 className="text-lg font-semibold text-paper">{t("trash.title")}</h1>
            <span className="text-sm text-paper-dim">{t("trash.subtitle")}</span>
          </div>
        ) : (
          <p className="text-sm text-paper-dim">{t("trash.embeddedSubtitle")}</p>
        )}
        <RefreshButton
          load={load}
          className="btn-secondary inline-flex items-center gap-1.5"
          text={t("common.refresh")}
        />
      </header>
      {error !== null && (
        <div role="alert" className="card flex items-center gap-2 p-3 text-sm text-bad">
          <TriangleAlert size={16} aria-hidden="true" />
          {error}
        </div>
      )}
      {items === null ? (
        <SkeletonRows rows={3} />
      ) : (
        // Focusable, so the focus has a place to go when the last row goes.
        <div ref={listRef} role="group" aria-label={t("trash.title")} tabIndex={-1} data-trash-list="">
          {items.length === 0 ? (
            <p className="text-sm text-paper-dim">{t("trash.empty")}</p>
          ) : (
            <ul className="flex flex-col gap-2">
              {rows.map(({ item, purge: purgeInfo }) => {
                const open = confirming === item.name;
                return (
                  <TrashRow
                    key={item.name}
                    name={item.name}
                    scope={item.scope}
                    deletedAt={item.deleted_at}
                    purgeKey={purgeInfo.key}
                    purgeDays={purgeInfo.values?.days}
                    purgeTone={purgeInfo.tone}
                    busy={working === item.name}
                    open={open}
                    typed={open ? typed : ""}
                    onRestore={restore}
                    onOpenConfirm={openConfirm}
                    onType={setTyped}
                    onPurge={purge}
                    onCancel={closeConfirm}
                  />
                );
              })}
            </ul>
          )}
        </div>
      )}
    </section>
  );
}
