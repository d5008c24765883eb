// Which rows of a long list of fixed-height rows are drawn: those in the scrolled window, a few
// either side, and the rows around the focused one, so Tab always finds the next row in the page
// and the focus never goes with a row that leaves the window.
import { useEffect, useState, type RefObject, type UIEvent } from "react";

/** A run of drawn rows, `start` included and `end` not. */
export interface RowRun {
  start: number;
  end: number;
}

export interface RowWindow {
  count: number;
  rowHeight: number;
  scrollTop: number;
  viewport: number;
  /** Rows drawn beyond each edge of the window. */
  overscan: number;
  /** The focused row, kept with its neighbours whatever the window. */
  focused: number | null;
}

/** The runs of rows to draw, in order and apart from each other. */
export function windowedRuns({ count, rowHeight, scrollTop, viewport, overscan, focused }: RowWindow): RowRun[] {
  const clamp = (n: number) => Math.max(0, Math.min(count, n));
  const first = Math.floor(Math.max(0, scrollTop) / rowHeight);
  const runs: RowRun[] = [{ start: clamp(first - overscan), end: clamp(first + Math.ceil(viewport / rowHeight) + 1 + overscan) }];
  if (focused !== null && focused >= 0 && focused < count) runs.push({ start: clamp(focused - 1), end: clamp(focused + 2) });
  runs.sort((a, b) => a.start - b.start);
  const merged: RowRun[] = [];
  for (const run of runs) {
    const last = merged[merged.length - 1];
    if (run.start >= run.end) continue;
    if (last && run.start <= last.end) last.end = Math.max(last.end, run.end);
    else merged.push({ ...run });
  }
  return merged;
}

/**
 * The scroll position and height of `scroller`, in whole rows so that a scroll within one row
 * draws nothing again. Without a measured height (no layout) the window is `fallbackHeight`.
 */
export function useScrollWindow(scroller: RefObject<HTMLElement | null>, rowHeight: number, fallbackHeight: number) {
  const [firstRow, setFirstRow] = useState(0);
  const [viewport, setViewport] = useState(fallbackHeight);
  const onScroll = (event: UIEvent<HTMLElement>) => setFirstRow(Math.floor(event.currentTarget.scrollTop / rowHeight));
  useEffect(() => {
    const element = scroller.current;
    if (!element || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() => {
      if (element.clientHeight > 0) setViewport(element.clientHeight);
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, [scroller]);
  return { scrollTop: firstRow * rowHeight, viewport, onScroll };
}
