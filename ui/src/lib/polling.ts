import { createContext, useContext, useEffect, useLayoutEffect, useRef, useState } from "react";

/**
 * Hands out run numbers for overlapping requests and tells whether a reply may still be
 * applied: a reply older than the last one applied is stale, so a slow earlier run can never
 * undo a newer answer (an "unlocked" arriving after a "locked").
 */
export interface RunSequence {
  /** Number for a run that is about to start. */
  next(): number;
  /** True, and remembered as the newest applied, when no later run has been applied yet. */
  accept(run: number): boolean;
}

export function createRunSequence(): RunSequence {
  let issued = 0;
  let applied = 0;
  return {
    next: () => ++issued,
    accept(run) {
      if (run <= applied) return false;
      applied = run;
      return true;
    },
  };
}

function isPlain(value: object): boolean {
  if (Array.isArray(value)) return true;
  const proto: unknown = Object.getPrototypeOf(value);
  return proto === Object.prototype || proto === null;
}

/**
 * Structural equality of two replies as JSON carries them: the same primitives, arrays of equal
 * items in the same order, and objects with the same keys holding equal values (key order does
 * not count).
 */
export function sameJson(a: unknown, b: unknown): boolean {
  if (Object.is(a, b)) return true;
  if (typeof a !== "object" || typeof b !== "object" || a === null || b === null) return false;
  // Anything but arrays and plain records (an Error, a Date) is equal only to itself.
  if (!isPlain(a) || !isPlain(b)) return false;
  if (Array.isArray(a)) {
    return Array.isArray(b) && a.length === b.length && a.every((item, i) => sameJson(item, b[i]));
  }
  if (Array.isArray(b)) return false;
  const aKeys = Object.keys(a);
  const bRecord = b as Record<string, unknown>;
  const aRecord = a as Record<string, unknown>;
  return (
    aKeys.length === Object.keys(b).length &&
    aKeys.every((key) => Object.hasOwn(bRecord, key) && sameJson(aRecord[key], bRecord[key]))
  );
}

/**
 * `next`, or `previous` itself when the two are structurally equal: a poll that brings back what
 * was there hands React the state it already holds, which re-renders nothing.
 */
export function keepIfSame<T>(previous: T, next: T): T {
  return sameJson(previous, next) ? previous : next;
}

/**
 * True while the vault is known to be locked (an answer said so, not merely none yet): the polls
 * under it send nothing, as the vault would refuse them, and each runs at once when it turns false.
 */
export const PollsHeldContext = createContext(false);

/**
 * Calls the newest `callback` at once and then every `intervalMs`, only while the document is
 * visible and no `PollsHeldContext` above holds it. A changed callback does not restart the
 * timer; a changed interval or `enabled`, or the hold lifting, does. The callback's promise is
 * not awaited, so callers that apply replies guard them with a `RunSequence`.
 */
export function usePolling(callback: () => unknown, intervalMs: number, enabled = true): void {
  const latest = useRef(callback);
  useEffect(() => {
    latest.current = callback;
  });
  const held = useContext(PollsHeldContext);
  const running = enabled && !held;
  // Set as the page commits the hold: a tick due before the timer below is cleared sends nothing.
  const heldNow = useRef(held);
  useLayoutEffect(() => {
    heldNow.current = held;
  });

  useEffect(() => {
    if (!running) return undefined;
    let timer: ReturnType<typeof setInterval> | null = null;
    const run = () => {
      if (!heldNow.current) void latest.current();
    };
    const start = () => {
      if (timer !== null) return;
      run();
      timer = setInterval(run, intervalMs);
    };
    const stop = () => {
      if (timer === null) return;
      clearInterval(timer);
      timer = null;
    };
    const onVisibility = () => {
      if (document.visibilityState === "hidden") stop();
      else start();
    };
    start();
    document.addEventListener("visibilitychange", onVisibility);
    window.addEventListener("focus", onVisibility);
    return () => {
      stop();
      document.removeEventListener("visibilitychange", onVisibility);
      window.removeEventListener("focus", onVisibility);
    };
  }, [intervalMs, running]);
}

/**
 * A poll whose replies are applied only when no newer run has been applied already.
 * `load` fetches; `apply` receives each reply that is still current, as the very object it
 * received last time when the reply is structurally the same, so a setter given it bails out.
 */
export function useSequencedPolling<T>(
  load: () => Promise<T>,
  apply: (result: T) => void,
  intervalMs: number,
  enabled = true,
  onError?: (error: unknown) => void,
): void {
  const [runs] = useState(createRunSequence);
  const last = useRef<{ result: T } | null>(null);
  usePolling(
    async () => {
      const run = runs.next();
      try {
        const result = await load();
        if (!runs.accept(run)) return;
        const kept = last.current !== null ? keepIfSame(last.current.result, result) : result;
        last.current = { result: kept };
        apply(kept);
      } catch (error) {
        if (runs.accept(run)) onError?.(error);
      }
    },
    intervalMs,
    enabled,
  );
}
