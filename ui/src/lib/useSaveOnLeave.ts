import { useEffect, useRef } from "react";
import { holdLeaving } from "./leaving";

/**
 * An editor that saves when the user clicks outside it takes part in the hold on the ways out the
 * same way: while it has unsaved text, a way out saves it, as leaving it by a click does, then goes.
 * A save that answers false was not made and is kept for later (the vault locked meanwhile): the
 * way out is then off, so the text it would have taken with it stays on screen, marked unsaved.
 */
export function useSaveOnLeave(dirty: boolean, save: () => Promise<boolean>): void {
  const latest = useRef(save);
  useEffect(() => {
    latest.current = save;
  });
  useEffect(() => {
    if (!dirty) return;
    return holdLeaving((request) => {
      void latest.current().then((made) => (made ? request.proceed() : request.stay?.()));
    });
  }, [dirty]);
}
