import { Lock, Trash2, TriangleAlert } from "lucide-react";
import { useCallback, useLayoutEffect, useMemo, useRef, useState } from "react";
import { useNavigate } from "react-router";
import { RefreshButton } from "../../../components/RefreshButton";
import { SkeletonRows } from "../../../components/SkeletonRows";
import { useI18n } from "../../../i18n";
import { listDeletedSecrets, purgeSecret, restoreSecret } from "../../../lib/commands";
import { firstFocusable, focusPlace, useFocusPlan, type FocusTarget } from "../../../lib/focusKeeper";
import { errorText, isLockedError } from "../../../lib/errors";
import { createRunSequence, usePolling } from "../../../lib/polling";
import { toast } from "../../../lib/toast";
import type { SecretMeta } from "../../../lib/types";
import { purgeText } from "./purgeText";
import { TrashList } from "./TrashList";
import { trashRowPlace } from "./trashRowPlace";

export const TRASH_POLL_MS = 15_000;

type TrashAction = "restore" | "purge";

/** How many rows on each side of a focused row's control stand ready to take its focus. */
const TRASH_NEIGHBOURS = 10;

/**
 * Where the focus goes when a row's control goes (restored, purged, its confirmation closed): the
 * same kind of control on that row while the row stays (it is busy until the answer comes), else
 * on the next row, else on the previous, else the Trash's first control (its Refresh) once the
 * list is empty. The order is the one shown when the
 * control took the focus, read from the list's rows rather than the page, which draws only those
 * near the screen (and the focused row's neighbours); only the rows near it are named, so a Tab
 * costs the same in any list.
 */
function trashFocusPlan(focused: Element, names: readonly string[], positions: ReadonlyMap<string, number>): FocusTarget[] {
  const list = focused.closest<HTMLElement>("[data-trash-list]");
  const row = focused.closest<HTMLElement>("[data-trash-row]");
  const at = row?.dataset.trashRow === undefined ? undefined : positions.get(row.dataset.trashRow);
  if (list === null || row === null || at === undefined) return [];
  const action: TrashAction = focused.closest("[data-trash-action=restore]") !== null ? "restore" : "purge";
  const control = (r: Element | undefined) => (r?.isConnected ? r.querySelector(`[data-trash-action=${action}]`) : null);
  const others = [
    ...names.slice(at + 1, at + 1 + TRASH_NEIGHBOURS),
    ...names.slice(Math.max(0, at - TRASH_NEIGHBOURS), at).reverse(),
  ];
  const gone = () => !row.isConnected;
  return [
    () => control(row),
    ...others.map((other) => () => (gone() ? control(focusPlace(trashRowPlace(other))) : null)),
    () => (gone() ? firstFocusable(list.closest("[data-screen=TrashTab]") ?? list) : null),
  ];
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
  // Read when a control takes the focus: the rows as shown then.
  const order = useRef<{ names: readonly string[]; positions: ReadonlyMap<string, number> }>({ names: [], positions: new Map() });
  const listRef = useFocusPlan<HTMLDivElement>((focused) => trashFocusPlan(focused, order.current.names, order.current.positions));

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

  // One row's action at a time: the row shows it working, a failure is shown above the list, and
  // the list is read again once the action went through.
  const act = useCallback(
    async (name: string, action: () => Promise<unknown>, done: () => void) => {
      setWorking(name);
      try {
        await action();
        done();
        void load();
      } catch (failure) {
        setError(errorText(failure));
      } finally {
        setWorking(null);
      }
    },
    [load],
  );

  const restore = useCallback(
    (name: string) =>
      act(
        name,
        () => restoreSecret({ name }),
        () => toast.success(t("trash.toast.restored", { name })),
      ),
    [t, act],
  );

  const purge = useCallback(
    (name: string, confirmedName: string) =>
      act(
        name,
        () => purgeSecret({ name, confirmedName, reason: t("trash.purge.authReason", { name }) }),
        () => {
          toast.success(t("trash.toast.purged", { name }));
          setConfirming(null);
          setTyped("");
        },
      ),
    [t, act],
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
  const names = useMemo(() => rows.map(({ item }) => item.name), [rows]);
  const positions = useMemo(() => new Map(names.map((name, position) => [name, position])), [names]);
  // Before the focus keeper can move the focus on the new rows.
  useLayoutEffect(() => {
    order.current = { names, positions };
  }, [names, positions]);
  const handlers = useMemo(
    () => ({ onRestore: restore, onOpenConfirm: openConfirm, onType: setTyped, onPurge: purge, onCancel: closeConfirm }),
    [restore, openConfirm, purge, closeConfirm],
  );

  // Refused as locked, the list shown stays (and a purge being confirmed, its typed name with it).
  if (locked && items === null) {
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
        <div ref={listRef} role="group" aria-label={t("trash.title")} data-trash-list="">
          {items.length === 0 ? (
            <p className="text-sm text-paper-dim">{t("trash.empty")}</p>
          ) : (
            <TrashList rows={rows} positions={positions} working={working} confirming={confirming} typed={typed} handlers={handlers} />
          )}
        </div>
      )}
    </section>
  );
}
