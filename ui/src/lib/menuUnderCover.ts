// Menus and pop-ups open when the vault locks: closed as the lock cover comes, and a focus that was
// in one goes back to the button that opened it once the cover goes, where Escape or a press acts
// on the page again. Left open, a menu would be shown after the unlock with the focus elsewhere.
import { useEffect, type RefObject } from "react";
import { useFocusPlan } from "./focusKeeper";
import { useUnderLockCover } from "./lockCover";

/**
 * Closes the menu when the lock cover comes; the returned ref, put on the menu, names `button` for
 * a focus lost from inside it.
 */
export function useMenuUnderCover<T extends Element>(open: boolean, close: () => void, button: RefObject<HTMLElement | null>): (element: T | null) => () => void {
  const covered = useUnderLockCover();
  useEffect(() => {
    if (covered && open) close();
  }, [covered, open, close]);
  return useFocusPlan<T>(() => [() => button.current]);
}
