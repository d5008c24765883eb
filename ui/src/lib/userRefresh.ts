import { useCallback, useRef, useState } from "react";

export interface UserRefresh {
  /** True while a load the user asked for runs. */
  refreshing: boolean;
  /** The user's own Refresh; a press while one already runs is ignored. */
  refresh: () => Promise<void>;
}

/**
 * Tells a screen's loads apart by who started them. The program's own loads (polls, the reload
 * after unlocking or after a change) call `load` directly and show nothing, so they never take a
 * control away from a user who is on it; only the user's own Refresh shows itself.
 */
export function useUserRefresh(load: () => Promise<unknown>): UserRefresh {
  const [refreshing, setRefreshing] = useState(false);
  const running = useRef(false);
  const refresh = useCallback(async () => {
    if (running.current) return;
    running.current = true;
    setRefreshing(true);
    try {
      await load();
    } finally {
      running.current = false;
      setRefreshing(false);
    }
  }, [load]);
  return { refreshing, refresh };
}
