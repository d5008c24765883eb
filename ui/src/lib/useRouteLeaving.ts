import { useEffect } from "react";
import { useBlocker, type BlockerFunction } from "react-router";
import { leaveWhenFree, leavingHeld } from "./leaving";

type BlockerArgs = Parameters<BlockerFunction>[0];

/** The navigation state of a page following its item renamed elsewhere: the editors go with it. */
export const FOLLOWS_RENAME = { followsRename: true } as const;

const followsRename = (state: unknown) => typeof state === "object" && state !== null && (state as { followsRename?: unknown }).followsRename === true;

// Only a move to another screen leaves the editor; the same screen's own route changes (the
// workspace's search and selection in the query string) and a page following its item's new
// name pass. A step back in history is not held
// here: undone in a hash router it leaves the history's entries out of step with their addresses,
// so the page's own Back asks through `leaveWhenFree` before it steps.
const leavesScreen = ({ currentLocation, nextLocation, historyAction }: BlockerArgs) =>
  leavingHeld() && historyAction !== "POP" && currentLocation.pathname !== nextLocation.pathname && !followsRename(nextLocation.state);

/**
 * Holds a move to another screen (a link, the palette, a shortcut) while an editor has
 * unsaved changes, and hands it to that editor; `onHeld` runs when one is held (a palette that
 * started it closes, so the question can be answered).
 */
export function useRouteLeaving(onHeld: () => void): void {
  const blocker = useBlocker(leavesScreen);
  useEffect(() => {
    if (blocker.state !== "blocked") return;
    onHeld();
    leaveWhenFree(blocker.proceed, blocker.reset);
  }, [blocker, onHeld]);
}
