import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { unlockHeard } from "./coverKeys";
import { vaultLock, vaultStatus } from "./commands";
import { createRunSequence, usePolling } from "./polling";
import type { VaultStatus } from "./types";
import { VAULT_STATUS_INTERVAL_MS, VaultStatusContext, type VaultStatusValue } from "./vaultStatusContext";

function sameStatus(a: VaultStatus | null, b: VaultStatus): boolean {
  if (a === null) return false;
  const aKeys = Object.keys(a) as (keyof VaultStatus)[];
  const bKeys = Object.keys(b) as (keyof VaultStatus)[];
  return aKeys.length === bKeys.length && bKeys.every((k) => Object.hasOwn(a, k) && Object.is(a[k], b[k]));
}

function unreachable(previous: VaultStatus | null): VaultStatus {
  return {
    protocol_version: previous?.protocol_version ?? 0,
    unlocked: false,
    vault_path: previous?.vault_path ?? "",
    daemon_reachable: false,
    outdated_daemon: false,
  };
}

function isHidden(): boolean {
  return document.visibilityState === "hidden";
}

/** Asks the native side for the vault's state every 2 s while the window is visible. */
export function VaultStatusProvider({ children }: { children: ReactNode }) {
  const [status, setStatus] = useState<VaultStatus | null>(null);
  const [stale, setStale] = useState(isHidden);
  const [runs] = useState(createRunSequence);
  const knownLocked = useRef(false);

  const refresh = useCallback(async () => {
    const run = runs.next();
    let next: ((previous: VaultStatus | null) => VaultStatus) | null = null;
    try {
      const answer = await vaultStatus();
      next = () => answer;
    } catch {
      next = unreachable;
    }
    // Replies can overtake each other; one older than the last applied must not undo it.
    if (!runs.accept(run)) return;
    const build = next;
    const answer = build(null);
    // Told before the page hears the vault is open: the cover may have to stay for the user's typing.
    if (knownLocked.current && answer.unlocked) unlockHeard();
    knownLocked.current = answer.daemon_reachable && !answer.unlocked;
    setStatus((previous) => {
      const candidate = build(previous);
      return sameStatus(previous, candidate) ? previous : candidate;
    });
    setStale(false);
  }, [runs]);

  const lock = useCallback(async () => {
    let failure: { error: unknown } | null = null;
    try {
      await vaultLock();
    } catch (error) {
      failure = { error };
    }
    await refresh();
    if (failure) throw failure.error;
  }, [refresh]);

  usePolling(refresh, VAULT_STATUS_INTERVAL_MS);

  useEffect(() => {
    const onVisibility = () => {
      if (isHidden()) setStale(true);
    };
    document.addEventListener("visibilitychange", onVisibility);
    return () => document.removeEventListener("visibilitychange", onVisibility);
  }, []);

  const value = useMemo<VaultStatusValue>(
    () => ({
      status,
      locked: stale || status === null || !status.unlocked,
      stale,
      daemonReachable: status === null ? true : status.daemon_reachable,
      refresh,
      lock,
    }),
    [status, stale, refresh, lock],
  );

  return <VaultStatusContext.Provider value={value}>{children}</VaultStatusContext.Provider>;
}
