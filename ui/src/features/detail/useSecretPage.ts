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
      if (current()) refusedLocked.current = isLockedError(error);
      if (current()) setState({ name, described: null, error: isLockedError(error) ? null : secretErrorText(error) });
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
    // eslint-disable-next-line react-hooks/set-state-in-effect -- state is set when the replies arrive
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
