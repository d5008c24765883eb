import { createContext, useContext } from "react";
import type { VaultStatus } from "./types";

export const VAULT_STATUS_INTERVAL_MS = 2_000;

export interface VaultStatusValue {
  /** The last answer, or null before the first one. */
  status: VaultStatus | null;
  /** True while no fresh answer, no answer at all, or an answer saying locked. */
  locked: boolean;
  /** True from the moment the window is hidden until the next answer. */
  stale: boolean;
  daemonReachable: boolean;
  refresh: () => Promise<void>;
  lock: () => Promise<void>;
}

export const VaultStatusContext = createContext<VaultStatusValue | null>(null);

export function useVaultStatus(): VaultStatusValue {
  const value = useContext(VaultStatusContext);
  if (!value) throw new Error("useVaultStatus must be used inside <VaultStatusProvider>");
  return value;
}
