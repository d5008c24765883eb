// Whether the window's lock cover is up, for the dialogs under it.
import { createContext, useContext } from "react";

export const LockCoverContext = createContext(false);

/** True while the window's lock cover is up; false where no window cover is (Quick Access, tests). */
export function useUnderLockCover(): boolean {
  return useContext(LockCoverContext);
}

/** The name the header's Lock button goes by for the focus keeper. */
export const LOCK_BUTTON_PLACE = "header-lock";
