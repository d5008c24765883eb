import { useEffect } from "react";
import { useBlocker } from "react-router";
import { leaveWhenFree, leavingHeld } from "./leaving";

// Only a move to another screen leaves the editor; the same screen's own route changes (the
// workspace's search and selection in the query string) pass.
const leavesScreen = ({ currentLocation, nextLocation }: { currentLocation: { pathname: string }; nextLocation: { pathname: string } }) =>
  leavingHeld() && currentLocation.pathname !== nextLocation.pathname;

/**
 * Holds a move to another screen (a link, the palette, Back, a shortcut) while an editor has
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
