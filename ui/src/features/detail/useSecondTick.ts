import { useEffect, useState } from "react";
import { tickDelay } from "../../lib/revealTiming";

/** The current time, refreshed on every whole second while `active`. */
export function useSecondTick(active: boolean): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    if (!active) return undefined;
    let timer: ReturnType<typeof setTimeout>;
    const schedule = () => {
      timer = setTimeout(() => {
        setNow(Date.now());
        schedule();
      }, tickDelay(Date.now()));
    };
    // Catch up at once with the time the counters start from, then on each whole second.
    timer = setTimeout(() => {
      setNow(Date.now());
      schedule();
    }, 0);
    return () => clearTimeout(timer);
  }, [active]);
  return now;
}
