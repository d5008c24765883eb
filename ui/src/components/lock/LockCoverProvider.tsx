import { useLayoutEffect, type ReactNode } from "react";
import { LockCoverContext } from "../../lib/lockCover";
import { showHeld } from "../../lib/modalStack";
import { PollsHeldContext } from "../../lib/polling";

/**
 * Tells the page under it whether the lock cover is up, and holds its polls while the vault is
 * known locked: a read the vault refuses would only take away what the page shows under the
 * cover (an editor and its edits with it). Once the cover goes, the dialogs it held show again
 * in their order: its own effect runs after every dialog inside has heard of it.
 */
export function LockCoverProvider({ covered, held, children }: { covered: boolean; held: boolean; children: ReactNode }) {
  useLayoutEffect(() => {
    if (!covered) showHeld();
  }, [covered]);
  return (
    <LockCoverContext value={covered}>
      <PollsHeldContext value={held}>{children}</PollsHeldContext>
    </LockCoverContext>
  );
}
