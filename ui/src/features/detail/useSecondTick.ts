import { useEffect, useState } from "react";
import { tickDelay } from "../../lib/revealTiming";

/**
 * The current time, refreshed on every whole second from `since` on (null: standing still). It is
 * never earlier than `since`, so a countdown's first frame does not count from whenever the
 * component happened to be drawn before.
 */
export function useSecondTick(since: number | null): number {
  const [now, setNow] = useState(() => Date.now());
  const active = since !== null;
  useEffect(() => {
    if (!active) return undefined;
    let timer: ReturnType<typeof setTimeout>;
    const schedule = () => {
      timer = setTimeout(() => {
        setNow(Date.now());
        schedule();
      }, tickDelay(Date.now()));
    };
    schedule();
    return () => clearTimeout(timer);
  }, [active]);
  return since === null ? now : Math.max(now, since);
}
