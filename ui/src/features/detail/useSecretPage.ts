import { useCallback, useEffect, useRef, useState } from "react";
import { describeSecret, listSecrets } from "../../lib/commands";
import { isLockedError } from "../../lib/errors";
import { reconcileFavorite, syncFavoritesFromList } from "../../lib/favorites";
import { secretErrorText } from "../../lib/secretErrorText";
import type { SecretDescription, SecretMeta } from "../../lib/types";
import { useVaultStatus } from "../../lib/vaultStatusContext";

export interface SecretPageData {
  described: SecretDescription | null;
  /** The page's secret list, for duplicate names, related secrets and suggestions. */
  all: SecretMeta[];
  loadError: string | null;
  reload: () => Promise<void>;
}

/** The route's secret, described, followed by the secret list; late answers are dropped. */
export function useSecretPage(name: string): SecretPageData {
  const [state, setState] = useState<{ name: string; described: SecretDescription | null; error: string | null }>({
    name,
    described: null,
    error: null,
  });
  const [all, setAll] = useState<SecretMeta[]>([]);
  const run = useRef(0);
  const refusedLocked = useRef(false);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const reload = useCallback(async () => {
    const mine = ++run.current;
    const current = () => mounted.current && run.current === mine;
    try {
      const described = await describeSecret({ name });
      if (!current()) return;
      refusedLocked.current = false;
      setState({ name, described, error: null });
      reconcileFavorite(described.secret);
    } catch (error) {
      // A locked vault is shown by the layout; it is no failure of this page.
      if (!current()) return;
      refusedLocked.current = isLockedError(error);
      // Refused as locked, a secret already shown stays under the cover, its editors with it.
      setState((previous) =>
        refusedLocked.current && previous.name === name && previous.described !== null
          ? previous
          : { name, described: null, error: refusedLocked.current ? null : secretErrorText(error) },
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
  }, [name]);

  useEffect(() => {
    void reload();
  }, [reload]);

  // Unlocking brings back a secret the locked vault refused.
  const { locked } = useVaultStatus();
  useEffect(() => {
    if (!locked && refusedLocked.current) void reload();
  }, [locked, reload]);

  const shown = state.name === name ? state : { described: null, error: null };
  return { described: shown.described, all, loadError: shown.error, reload };
}
