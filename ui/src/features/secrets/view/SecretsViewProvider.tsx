import { useCallback, useEffect, useMemo, useReducer, useRef, useState, useSyncExternalStore, type ReactNode } from "react";
import { useLocation, useNavigate } from "react-router";
import { useTranslate } from "../../../i18n";
import { listSecrets, softDeleteSecret, spaceList } from "../../../lib/commands";
import { isLockedError } from "../../../lib/errors";
import { forgetFavorite, syncFavoritesFromList, toggleFavorite, useFavorites } from "../../../lib/favorites";
import { createRunSequence, sameJson, usePolling } from "../../../lib/polling";
import { useRevealCopy } from "../../../lib/revealCopy";
import { secretErrorText } from "../../../lib/secretErrorText";
import { toast } from "../../../lib/toast";
import type { SecretMeta, SpaceWithMembers } from "../../../lib/types";
import { leaveWhenFree, leavingHeld } from "../../../lib/leaving";
import { renamedTo, type ChangedElsewhere } from "../../../lib/changedElsewhere";
import { useVaultStatus } from "../../../lib/vaultStatusContext";
import { bulkEdit, bulkMove, bulkTrash, type BulkChanges, type BulkResult } from "./bulk";
import { SecretsViewContext, type SecretsViewValue } from "./context";
import {
  baseFilter,
  compileSearch,
  facetCounts,
  groupSecrets,
  railEntries,
  smartViewCounts,
  spaceMembersOf,
  validSpaces,
  visibleFromBase,
  type Criteria,
} from "./derive";
import { initialSecretsView, readSessionRecord, removeSessionRecord, viewSearch, writeSessionRecord } from "./urlState";
import { secretsViewReducer, type SecretsViewAction } from "./viewState";

export const LIST_INTERVAL_MS = 10_000;
// The clock the list is judged by (expiry days, unused for 90 days) moves on with an unchanged
// list only this often: what it decides changes by the day, and each move re-renders the list.
const CLOCK_STEP_MS = 60_000;
const NARROW_QUERY = "(max-width: 899px)";

function subscribeNarrow(listener: () => void): () => void {
  if (typeof window.matchMedia !== "function") return () => {};
  const query = window.matchMedia(NARROW_QUERY);
  query.addEventListener("change", listener);
  return () => query.removeEventListener("change", listener);
}

function isNarrowNow(): boolean {
  return typeof window.matchMedia === "function" && window.matchMedia(NARROW_QUERY).matches;
}

interface ListState {
  secrets: SecretMeta[] | null;
  at: number;
}

/** The new list state, or `previous` itself when the list is the same and its clock recent. */
function nextList(previous: ListState, secrets: SecretMeta[] | null, at: number): ListState {
  const same = previous.secrets === null ? secrets === null : secrets !== null && sameJson(previous.secrets, secrets);
  if (!same) return { secrets, at };
  return at - previous.at < CLOCK_STEP_MS ? previous : { secrets: previous.secrets, at };
}

/** The active secret as another client left it, and the key its pane keeps across a rename. */
interface Elsewhere {
  key: string;
  secret: SecretMeta;
  /** Null once a secret deleted elsewhere is back (restored from the trash); the key stays. */
  change: ChangedElsewhere | null;
}

interface StoredState {
  spaces: SpaceWithMembers[];
  /** False until a load answered; a load refused because the vault is locked changes nothing. */
  known: boolean;
}

const noStored: StoredState = { spaces: [], known: false };

export function SecretsViewProvider({ children }: { children: ReactNode }) {
  const t = useTranslate();
  const location = useLocation();
  const navigate = useNavigate();
  const { locked } = useVaultStatus();
  const [view, dispatchNow] = useReducer(secretsViewReducer, undefined, () =>
    initialSecretsView(new URLSearchParams(location.search), readSessionRecord()),
  );
  const viewRef = useRef(view);
  useEffect(() => {
    viewRef.current = view;
  });
  // What another client did to the active secret (renamed, deleted) while it was shown.
  const [elsewhere, setElsewhere] = useState<Elsewhere | null>(null);
  const elsewhereRef = useRef<Elsewhere | null>(null);
  useEffect(() => {
    elsewhereRef.current = elsewhere;
  });
  const listShown = useRef<SecretMeta[] | null>(null);
  // Another active secret (or none) takes the pane away: unsaved edits in it are asked about first.
  const dispatch = useCallback((action: SecretsViewAction) => {
    if (action.type === "setActive" && action.name !== viewRef.current.activeName) {
      leaveWhenFree(() => {
        dispatchNow(action);
        setElsewhere(null);
      });
    } else dispatchNow(action);
  }, []);

  const [list, setList] = useState<ListState>(() => ({ secrets: null, at: Date.now() }));
  const [error, setError] = useState<string | null>(null);
  const [actionError, setActionError] = useState<string | null>(null);
  const revealCopy = useRevealCopy(setActionError);
  const { onReveal } = revealCopy;
  const revealPrimary = useCallback((name: string) => onReveal(name, null), [onReveal]);
  const [stored, setStored] = useState<StoredState>(noStored);
  const [pendingDelete, setPendingDelete] = useState<string | null>(null);
  const [bulkBusy, setBulkBusy] = useState(false);
  const [listRuns] = useState(createRunSequence);
  const [spaceRuns] = useState(createRunSequence);
  const favorites = useFavorites();
  const isNarrow = useSyncExternalStore(subscribeNarrow, isNarrowNow);

  /**
   * A new list without the active secret, which another client renamed or deleted: renamed, the
   * pane follows it with its edits; deleted while an editor in it holds unsaved text, the pane
   * stays, saying so. Run with the list's own update, so no render shows the pane gone between.
   */
  const followActive = useCallback((secrets: SecretMeta[]) => {
    const before = listShown.current;
    listShown.current = secrets;
    const activeName = viewRef.current.activeName;
    if (before === null || activeName === null) return;
    const kept = elsewhereRef.current;
    const listed = secrets.find((s) => s.name === activeName);
    if (listed !== undefined) {
      // Deleted elsewhere and back again: no longer gone, its pane and edits as they were.
      if (kept?.change?.kind === "deleted" && kept.secret.name === activeName) setElsewhere({ key: kept.key, secret: listed, change: null });
      return;
    }
    const gone = before.find((s) => s.name === activeName) ?? (kept?.secret.name === activeName ? kept.secret : null);
    if (gone === null) return;
    const key = kept?.key ?? activeName;
    const after = renamedTo(gone, secrets, before);
    if (after !== null) {
      setElsewhere({ key, secret: after, change: { kind: "renamed", from: activeName } });
      dispatchNow({ type: "setActive", name: after.name });
    } else if (kept?.change?.kind !== "deleted" && (kept?.secret.name === activeName || leavingHeld())) {
      setElsewhere({ key, secret: gone, change: { kind: "deleted" } });
    }
  }, []);

  // The list load: the program's own (polls, unlocking, after a change) shows nothing; the Refresh
  // button runs it as the user's own and shows that alone.
  const reload = useCallback(async () => {
    const run = listRuns.next();
    try {
      const secrets = await listSecrets();
      if (listRuns.accept(run)) {
        followActive(secrets);
        setList((previous) => nextList(previous, secrets, Date.now()));
        setError(null);
        void syncFavoritesFromList(secrets);
      }
    } catch (failure) {
      if (listRuns.accept(run)) {
        // Refused as locked, the list shown stays under the cover, and the secret open with it.
        if (isLockedError(failure)) {
          removeSessionRecord();
        } else {
          setError(secretErrorText(failure));
        }
      }
    }
  }, [listRuns, followActive]);

  const reloadSpaces = useCallback(async () => {
    const run = spaceRuns.next();
    try {
      const spaces = await spaceList();
      if (spaceRuns.accept(run)) {
        setStored((previous) => (previous.known && sameJson(previous.spaces, spaces) ? previous : { spaces, known: true }));
      }
    } catch (failure) {
      if (spaceRuns.accept(run) && !isLockedError(failure)) {
        setStored((previous) => (previous.spaces.length === 0 && previous.known ? previous : { spaces: [], known: true }));
      }
    }
  }, [spaceRuns]);

  usePolling(reload, LIST_INTERVAL_MS);

  // The stored spaces follow every new list (and the first mount).
  useEffect(() => {
    // eslint-disable-next-line react-hooks/set-state-in-effect -- state is set when the reply arrives
    void reloadSpaces();
  }, [list.secrets, reloadSpaces]);

  // The active secret deleted elsewhere stays active while its pane keeps it.
  const keptName = elsewhere?.change?.kind === "deleted" ? elsewhere.secret.name : null;
  useEffect(() => {
    if (list.secrets === null) return;
    const present = new Set(list.secrets.map((s) => s.name));
    if (keptName !== null) present.add(keptName);
    dispatchNow({
      type: "pruneMissing",
      present,
      spaces: validSpaces(list.secrets, stored.spaces, view.space, stored.known),
    });
  }, [list.secrets, stored, view.space, keptName]);

  const search = viewSearch(view);
  useEffect(() => {
    if (search !== location.search) {
      navigate({ pathname: location.pathname, search }, { replace: true, state: location.state });
    }
  }, [search, location.pathname, location.search, location.state, navigate]);

  useEffect(() => {
    if (locked) removeSessionRecord();
    else writeSessionRecord(view);
  }, [view, locked]);

  const secrets = list.secrets;
  const now = list.at;
  const spaceMembers = useMemo(() => spaceMembersOf(view.space, stored.spaces), [view.space, stored.spaces]);
  const compiled = useMemo(() => compileSearch(view.query), [view.query]);
  const criteria = useMemo<Criteria>(
    () => ({
      space: view.space,
      members: spaceMembers,
      projectId: view.projectId,
      smartView: view.smartView,
      facets: view.facetFilters,
      query: compiled,
      now,
    }),
    [view.space, spaceMembers, view.projectId, view.smartView, view.facetFilters, compiled, now],
  );
  const base = useMemo(
    () => baseFilter(secrets ?? [], criteria),
    // The smart view and facets are not part of the shared base.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [secrets, criteria.space, criteria.members, criteria.projectId, criteria.query, criteria.now],
  );
  const visible = useMemo(() => visibleFromBase(base, criteria), [base, criteria]);
  const facets = useMemo(() => facetCounts(base, criteria), [base, criteria]);
  const smartCounts = useMemo(
    () => smartViewCounts(base, criteria),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [base, criteria.facets, criteria.now],
  );
  const groups = useMemo(() => groupSecrets(visible, view.groupBy, view.sort), [visible, view.groupBy, view.sort]);
  const visibleNames = useMemo(() => groups.flatMap((g) => g.secrets.map((s) => s.name)), [groups]);
  const spaces = useMemo(() => railEntries(secrets ?? [], stored.spaces), [secrets, stored.spaces]);
  const shownElsewhere = elsewhere !== null && elsewhere.secret.name === view.activeName ? elsewhere : null;
  const active = useMemo(() => {
    if (view.activeName === null) return null;
    const listed = secrets?.find((s) => s.name === view.activeName) ?? null;
    return listed ?? (shownElsewhere?.change?.kind === "deleted" ? shownElsewhere.secret : null);
  }, [secrets, view.activeName, shownElsewhere]);
  const activeKey = shownElsewhere?.key ?? view.activeName;
  const activeChange = shownElsewhere?.change ?? null;

  const requestDelete = useCallback((name: string) => setPendingDelete(name), []);
  const cancelDelete = useCallback(() => setPendingDelete(null), []);
  const confirmDelete = useCallback(async () => {
    const name = pendingDelete;
    setPendingDelete(null);
    if (name === null) return;
    setActionError(null);
    try {
      await softDeleteSecret({ name });
      forgetFavorite(name);
      if (viewRef.current.activeName === name) dispatchNow({ type: "setActive", name: null });
    } catch (failure) {
      setActionError(secretErrorText(failure));
    }
    await reload();
  }, [pendingDelete, reload]);

  const runBulk = useCallback(
    async (action: (names: string[]) => Promise<BulkResult>, report: (result: BulkResult) => void) => {
      setActionError(null);
      setBulkBusy(true);
      try {
        const result = await action([...viewRef.current.selected]);
        await reload();
        if (viewRef.current.selectMode) dispatchNow({ type: "toggleSelectMode" });
        report(result);
      } catch (failure) {
        setActionError(secretErrorText(failure));
      } finally {
        setBulkBusy(false);
      }
    },
    [reload],
  );

  const bulkApply = useCallback(
    (changes: BulkChanges) =>
      runBulk(
        (names) => bulkEdit(names, changes),
        ({ ok, failed }) => {
          if (failed > 0) toast.error(t("secrets.bulk.result.partial", { ok, failed }));
          else if (ok > 0) toast.success(t("secrets.bulk.result.ok", { ok }));
        },
      ),
    [runBulk, t],
  );

  const reportMoveOrTrash = useCallback(
    ({ ok, failed }: BulkResult) => {
      if (failed > 0) toast.error(t("model.bulk.partial", { ok, failed }));
      else toast.success(t("model.bulk.done", { ok }));
    },
    [t],
  );

  const bulkTrashSelected = useCallback(
    () => runBulk((names) => bulkTrash(names, forgetFavorite), reportMoveOrTrash),
    [runBulk, reportMoveOrTrash],
  );

  const bulkMoveSelected = useCallback(
    (spaceId: string) =>
      runBulk(async (names) => {
        try {
          return await bulkMove(names, spaceId, stored.spaces);
        } finally {
          await reloadSpaces();
        }
      }, reportMoveOrTrash),
    [runBulk, reportMoveOrTrash, stored.spaces, reloadSpaces],
  );

  const value = useMemo<SecretsViewValue>(
    () => ({
      ...revealCopy,
      revealPrimary,
      secrets,
      loading: secrets === null,
      error,
      reload,
      actionError,
      setActionError,
      view,
      dispatch,
      spaces,
      storedSpaces: stored.spaces,
      spaceMembers,
      reloadSpaces,
      groups,
      smartCounts,
      facets,
      visibleCount: visible.length,
      totalCount: secrets?.length ?? 0,
      visibleNames,
      isNarrow,
      active,
      activeKey,
      activeChange,
      favorites,
      toggleFavorite,
      pendingDelete,
      requestDelete,
      confirmDelete,
      cancelDelete,
      bulkBusy,
      bulkApply,
      bulkTrashSelected,
      bulkMoveSelected,
      now,
    }),
    [
      revealCopy, revealPrimary, secrets, error, reload, actionError, view, dispatch, spaces, stored.spaces, spaceMembers,
      reloadSpaces, groups, smartCounts, facets, visible.length, visibleNames, isNarrow, active, activeKey, activeChange, favorites,
      pendingDelete, requestDelete, confirmDelete, cancelDelete, bulkBusy, bulkApply, bulkTrashSelected,
      bulkMoveSelected, now,
    ],
  );

  return <SecretsViewContext.Provider value={value}>{children}</SecretsViewContext.Provider>;
}
