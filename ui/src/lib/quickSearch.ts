import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { listSecrets } from "./commands";
import { useVaultStatus } from "./vaultStatusContext";
import { defaultQuickLimit, rankQuickResults } from "./query";
import type { SecretMeta } from "./types/secret";

export interface QuickSearch {
  query: string;
  setQuery: (text: string) => void;
  results: SecretMeta[];
  /** The selected row, clamped into the results; -1 when there are none. */
  selected: number;
  setSelected: (index: number) => void;
  move: (delta: number) => void;
  current: SecretMeta | null;
  loaded: boolean;
  total: number;
  reload: () => Promise<void>;
  reset: () => void;
}

/** A ranked search over the vault's secrets, for the palette, the popover and Quick Access. */
export function useQuickSearch({ enabled, limit = defaultQuickLimit }: { enabled: boolean; limit?: number }): QuickSearch {
  const { status } = useVaultStatus();
  // A stale status (hidden window) that last said unlocked still counts as unlocked here.
  const unlocked = status?.unlocked === true;
  const [list, setList] = useState<SecretMeta[] | null>(null);
  const [query, setQueryText] = useState("");
  const [selected, setSelectedIndex] = useState(0);
  // Bumped whenever the vault locks, so a list asked for before that is not shown after it.
  const lockEpoch = useRef(0);

  // A locked vault drops the list in the same render that learns of it.
  if (!unlocked && list !== null) setList(null);

  useEffect(() => {
    if (!unlocked) lockEpoch.current += 1;
  }, [unlocked]);

  const reload = useCallback(() => {
    const epoch = lockEpoch.current;
    return listSecrets({ scope: null }).then(
      (secrets) => {
        if (epoch === lockEpoch.current) setList(secrets);
      },
      () => undefined, // the previous list stays
    );
  }, []);

  useEffect(() => {
    if (enabled && unlocked) void reload();
  }, [enabled, unlocked, reload]);

  const results = useMemo(() => (list ? rankQuickResults(list, query, limit) : []), [list, query, limit]);
  const clamped = results.length === 0 ? -1 : Math.min(Math.max(selected, 0), results.length - 1);

  const setQuery = useCallback((text: string) => {
    setQueryText(text);
    setSelectedIndex(0);
  }, []);
  const reset = useCallback(() => setQuery(""), [setQuery]);
  const move = useCallback(
    (delta: number) => {
      if (results.length === 0) return;
      setSelectedIndex(Math.min(Math.max(clamped + delta, 0), results.length - 1));
    },
    [clamped, results.length],
  );

  return {
    query,
    setQuery,
    results,
    selected: clamped,
    setSelected: setSelectedIndex,
    move,
    current: results[clamped] ?? null,
    loaded: list !== null,
    total: list?.length ?? 0,
    reload,
    reset,
  };
}
