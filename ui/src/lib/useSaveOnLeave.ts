import { useEffect, useRef } from "react";
import { holdLeaving } from "./leaving";

/**
 * An editor that saves when the user clicks outside it takes part in the hold on the ways out the
 * same way: while it has unsaved text, a way out saves it, as leaving it by a click does, then goes.
 */
export function useSaveOnLeave(dirty: boolean, save: () => void): void {
  const latest = useRef(save);
  useEffect(() => {
    latest.current = save;
  });
  useEffect(() => {
    if (!dirty) return;
    return holdLeaving((request) => {
      latest.current();
      request.proceed();
    });
  }, [dirty]);
}
