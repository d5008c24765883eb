import { useCallback, useEffect, useRef, useState } from "react";
import { useNavigate } from "react-router";
import { isNotFoundError, renamedTo, type ChangedElsewhere } from "../../lib/changedElsewhere";
import { describeSecret, listSecrets } from "../../lib/commands";
import { isLockedError } from "../../lib/errors";
import { reconcileFavorite, syncFavoritesFromList } from "../../lib/favorites";
import { sameJson, usePolling } from "../../lib/polling";
import { secretErrorText } from "../../lib/secretErrorText";
import type { SecretDescription, SecretMeta } from "../../lib/types";
import { FOLLOWS_RENAME } from "../../lib/useRouteLeaving";
import { useVaultStatus } from "../../lib/vaultStatusContext";

/** How often the page looks again at its secret, which other clients of the vault may change. */
export const SECRET_INTERVAL_MS = 10_000;

export interface SecretPageData {
  described: SecretDescription | null;
  /** The page's secret list, for duplicate names, related secrets and suggestions. */
  all: SecretMeta[];
  loadError: string | null;
  reload: () => Promise<void>;
  /** Stays the same when another client renames the secret, so its editors stay with it. */
  key: string;
  /** What another client did to the secret while it was shown (renamed, deleted), if anything. */
  changedElsewhere: ChangedElsewhere | null;
}

interface PageState {
  name: string;
  /** The route's name before a rename it follows: the page keeps its secret until the route moves. */
  from: string | null;
  key: string;
  described: SecretDescription | null;
  error: string | null;
  changedElsewhere: ChangedElsewhere | null;
}

const fresh = (name: string): PageState => ({ name, from: null, key: name, described: null, error: null, changedElsewhere: null });

/** The route's secret, described, followed by the secret list; late answers are dropped. */
export function useSecretPage(name: string): SecretPageData {
  const navigate = useNavigate();
  const [state, setState] = useState<PageState>(() => fresh(name));
  const [all, setAll] = useState<SecretMeta[]>([]);
  const listSeen = useRef<SecretMeta[]>([]);
  useEffect(() => {
    listSeen.current = all;
  });
  const shown = useRef(state);
  useEffect(() => {
    shown.current = state;
  });
  const run = useRef(0);
  const refusedLocked = useRef(false);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  /**
   * The secret shown is no longer in the vault under its name: renamed elsewhere, the page follows
   * it (the route moves, its editors stay); deleted, the page keeps it, saying so, so nothing typed
   * in it goes without a word.
   */
  const goneElsewhere = useCallback(
    async (before: PageState & { described: SecretDescription }, current: () => boolean) => {
      let list: SecretMeta[] = [];
      try {
        list = await listSecrets();
      } catch {
        // Without the list nothing tells a rename: the secret is gone from this page's view.
      }
      if (!current()) return;
      const after = renamedTo(before.described.secret, list, listSeen.current);
      if (after === null) {
        setState((previous) => (previous.changedElsewhere?.kind === "deleted" ? previous : { ...previous, changedElsewhere: { kind: "deleted" } }));
        return;
      }
      setState({
        ...before,
        name: after.name,
        from: before.name,
        described: { ...before.described, secret: after },
        changedElsewhere: { kind: "renamed", from: before.name },
      });
      void navigate(`/secrets/${encodeURIComponent(after.name)}`, { replace: true, state: FOLLOWS_RENAME });
    },
    [navigate],
  );

  const reload = useCallback(async () => {
    const mine = ++run.current;
    const current = () => mounted.current && run.current === mine;
    try {
      const described = await describeSecret({ name });
      if (!current()) return;
      refusedLocked.current = false;
      setState((previous) => {
        if (previous.name !== name) return { ...fresh(name), described };
        // Moved to the trash elsewhere: the vault still describes it, marked deleted; the page keeps
        // what it showed, saying so, as for a secret gone from the vault.
        if (described.secret.deleted_at !== null && previous.described !== null && previous.described.secret.deleted_at === null) {
          return previous.changedElsewhere?.kind === "deleted" ? previous : { ...previous, changedElsewhere: { kind: "deleted" } };
        }
        // A secret deleted elsewhere and back again (restored from the trash) is no longer gone,
        // though it comes back just as it was.
        const changedElsewhere = previous.changedElsewhere?.kind === "deleted" && described.secret.deleted_at === null ? null : previous.changedElsewhere;
        const same = previous.described !== null && sameJson(previous.described, described) && previous.error === null;
        if (same && changedElsewhere === previous.changedElsewhere) return previous;
        return { ...previous, from: null, described, error: null, changedElsewhere };
      });
      reconcileFavorite(described.secret);
    } catch (error) {
      // A locked vault is shown by the layout; it is no failure of this page.
      if (!current()) return;
      refusedLocked.current = isLockedError(error);
      const before = shown.current;
      if (isNotFoundError(error) && before.name === name && before.described !== null) {
        await goneElsewhere({ ...before, described: before.described }, current);
        return;
      }
      // Refused as locked, a secret already shown stays under the cover, its editors with it.
      setState((previous) =>
        refusedLocked.current && previous.name === name && previous.described !== null
          ? previous
          : { ...fresh(name), error: refusedLocked.current ? null : secretErrorText(error) },
      );
      return;
    }
    try {
      const list = await listSecrets();
      if (!current()) return;
      setAll(list);
      void syncFavoritesFromList(list);
    } catch {
      // Only suggestions and related secrets depend on the list.
    }
  }, [name, goneElsewhere]);

  useEffect(() => {
    void reload();
  }, [reload]);

  // Other clients change the vault too: the page looks again now and then (the load above is the first look).
  const looked = useRef(false);
  usePolling(() => {
    if (looked.current) void reload();
    looked.current = true;
  }, SECRET_INTERVAL_MS);

  // Unlocking brings back a secret the locked vault refused.
  const { locked } = useVaultStatus();
  useEffect(() => {
    if (!locked && refusedLocked.current) void reload();
  }, [locked, reload]);

  const page = state.name === name || state.from === name ? state : null;
  return {
    described: page?.described ?? null,
    all,
    loadError: page?.error ?? null,
    reload,
    key: page?.key ?? name,
    changedElsewhere: page?.changedElsewhere ?? null,
  };
}
