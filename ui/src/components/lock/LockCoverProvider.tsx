import { useLayoutEffect, type ReactNode } from "react";
import { LockCoverContext } from "../../lib/lockCover";
import { showHeld } from "../../lib/modalStack";

/**
 * Tells the page under it whether the lock cover is up. Once it goes, the dialogs it held show
 * again in their order: its own effect runs after every dialog inside has heard of it.
 */
export function LockCoverProvider({ covered, children }: { covered: boolean; children: ReactNode }) {
  useLayoutEffect(() => {
    if (!covered) showHeld();
  }, [covered]);
  return <LockCoverContext value={covered}>{children}</LockCoverContext>;
}
