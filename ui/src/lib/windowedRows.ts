// Which rows of a long list are drawn: those in the scrolled window, a screen's height either side
// (the window follows a scroll a frame late: a jump of a screen lands on rows already drawn), and
// the rows around the focused one, so Tab always finds the next row in the page and the focus never
// goes with a row that leaves the window. Rows have one fixed height, or each its own.
import { useEffect, useLayoutEffect, useRef, useState, type RefObject, type UIEvent } from "react";
import { flushSync } from "react-dom";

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
  /** Pixels drawn beyond each edge of the window (the scroll hooks give it). */
  overscan: number;
  /** The focused row, kept with its neighbours whatever the window. */
  focused: number | null;
  /** Rows kept whatever the window, without their neighbours (one holding state of its own). */
  kept?: readonly number[];
}

/** The runs of rows to draw, in order and apart from each other. */
export function windowedRuns({ count, rowHeight, scrollTop, viewport, overscan, focused, kept = [] }: RowWindow): RowRun[] {
  const clamp = (n: number) => Math.max(0, Math.min(count, n));
  const top = Math.max(0, scrollTop);
  const window: RowRun = { start: clamp(Math.floor((top - overscan) / rowHeight)), end: clamp(Math.ceil((top + viewport + overscan) / rowHeight) + 1) };
  return withKept(window, count, focused === null ? [] : [focused], kept);
}

/** The window's run with each kept row and its neighbours, and each row kept alone, merged in order. */
function withKept(window: RowRun, count: number, kept: readonly number[], keptAlone: readonly number[] = []): RowRun[] {
  const clamp = (n: number) => Math.max(0, Math.min(count, n));
  const runs: RowRun[] = [window];
  for (const row of kept) if (row >= 0 && row < count) runs.push({ start: clamp(row - 1), end: clamp(row + 2) });
  for (const row of keptAlone) if (row >= 0 && row < count) runs.push({ start: row, end: row + 1 });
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

/** Where each row starts in a list of rows of the given heights; the last entry is the list's height. */
export function rowTops(heights: readonly number[]): number[] {
  const tops = new Array<number>(heights.length + 1);
  let top = 0;
  heights.forEach((height, i) => {
    tops[i] = top;
    top += height;
  });
  tops[heights.length] = top;
  return tops;
}

/** The row at height `y` of the list whose row tops are `tops` (the last row below the list). */
function rowAt(tops: readonly number[], y: number): number {
  let low = 0;
  let high = tops.length - 2;
  while (low < high) {
    const mid = (low + high + 1) >> 1;
    if ((tops[mid] ?? 0) <= y) low = mid;
    else high = mid - 1;
  }
  return Math.max(0, low);
}

export interface VariedRowWindow {
  /** The rows' tops, as `rowTops` gives them. */
  tops: readonly number[];
  scrollTop: number;
  viewport: number;
  /** Pixels drawn beyond each edge of the window (the scroll hooks give it). */
  overscan: number;
  /** Rows kept with their neighbours whatever the window: the focused one, the active one. */
  kept: readonly number[];
}

/** The runs of rows of varied heights to draw, in order and apart from each other. */
export function windowedVariedRuns({ tops, scrollTop, viewport, overscan, kept }: VariedRowWindow): RowRun[] {
  const count = tops.length - 1;
  if (count <= 0) return [];
  const top = Math.max(0, scrollTop);
  const window: RowRun = { start: rowAt(tops, top - overscan), end: Math.min(count, rowAt(tops, top + viewport + overscan) + 1) };
  return withKept(window, count, kept);
}

/**
 * What a windowed list draws, in order: each run's rows, after a gap standing for the rows left
 * out before it, and a last gap for those after the last run. A gap of no rows is not drawn.
 */
export function drawRuns<T>(runs: readonly RowRun[], count: number, row: (position: number) => T | null, gap: (key: string, rows: number) => T): T[] {
  const drawn: T[] = [];
  let drawnTo = 0;
  const gapOf = (key: string, rows: number) => {
    if (rows > 0) drawn.push(gap(key, rows));
  };
  runs.forEach((run, i) => {
    gapOf(`gap-${i}`, run.start - drawnTo);
    for (let position = run.start; position < run.end; position++) {
      const element = row(position);
      if (element !== null) drawn.push(element);
    }
    drawnTo = run.end;
  });
  gapOf("gap-end", count - drawnTo);
  return drawn;
}

/**
 * The scroll position and height of `scroller`, in whole rows so that a scroll within one row
 * draws nothing again, and the overscan: the scroller's height. Without a measured height (no
 * layout) the window is `fallbackHeight`.
 */
export function useScrollWindow(scroller: RefObject<HTMLElement | null>, rowHeight: number, fallbackHeight: number) {
  const [firstRow, setFirstRow] = useState(0);
  const [viewport, setViewport] = useState(fallbackHeight);
  // Drawn before the frame the scroll shows is painted: a jump past the overscan (End, Home, a
  // dragged scroll bar) shows no rows left out.
  const onScroll = (event: UIEvent<HTMLElement>) => {
    const row = Math.floor(event.currentTarget.scrollTop / rowHeight);
    flushSync(() => setFirstRow(row));
  };
  useEffect(() => {
    const element = scroller.current;
    if (!element || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() => {
      if (element.clientHeight > 0) setViewport(element.clientHeight);
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, [scroller]);
  return { scrollTop: firstRow * rowHeight, viewport, overscan: viewport, onScroll };
}

/** Heights of a list's entries by key, measured as they are drawn. */
export interface MeasuredHeights {
  heights: ReadonlyMap<string, number>;
  /**
   * Watches the entries drawn in `root` (the elements `selector` finds, keyed by `keyOf`), and
   * lets go of those no longer drawn; called after each draw of the list.
   */
  observe: (root: Element | null) => void;
}

/**
 * The heights of the drawn entries of a list of rows of varied heights, measured once drawn and
 * again whenever one changes size (a wrapped line, a narrower pane, a late font); a new map only
 * when a height changed. Without layout (no ResizeObserver) nothing is measured.
 */
export function useMeasuredHeights(selector: string, keyOf: (element: Element) => string | null): MeasuredHeights {
  const [heights, setHeights] = useState<ReadonlyMap<string, number>>(() => new Map());
  const [watch] = useState(() => {
    const watched = new Set<Element>();
    const observer =
      typeof ResizeObserver === "undefined"
        ? null
        : new ResizeObserver((sizes) => {
            setHeights((previous) => {
              let next: Map<string, number> | null = null;
              for (const size of sizes) {
                const key = keyOf(size.target);
                const height = size.borderBoxSize[0]?.blockSize ?? size.target.getBoundingClientRect().height;
                // A hidden list measures nothing.
                if (key === null || height <= 0 || previous.get(key) === height) continue;
                next ??= new Map(previous);
                next.set(key, height);
              }
              return next ?? previous;
            });
          });
    return {
      observe(root: Element | null) {
        if (observer === null) return;
        for (const element of watched) {
          if (element.isConnected && root?.contains(element)) continue;
          observer.unobserve(element);
          watched.delete(element);
        }
        if (root === null) return;
        for (const element of root.querySelectorAll(selector)) {
          if (watched.has(element)) continue;
          watched.add(element);
          observer.observe(element);
        }
      },
      stop() {
        observer?.disconnect();
        watched.clear();
      },
    };
  });
  useEffect(() => watch.stop, [watch]);
  return { heights, observe: watch.observe };
}

/** The elements around `element` that clip it when they scroll, innermost first. */
function scrollingAncestors(element: Element): Element[] {
  const found: Element[] = [];
  for (let node = element.parentElement; node !== null && node !== document.documentElement; node = node.parentElement) {
    if (getComputedStyle(node).overflowY !== "visible") found.push(node);
  }
  return found;
}

/**
 * The part of `list` on screen (given once it is on the page), for a list that scrolls with the page around it rather than in a
 * box of its own: its top (from the list's top) and height, in whole rows of `rowHeight` so that a
 * scroll within one row draws nothing again. The page's window and any ancestor that scrolls clip
 * it. Without a layout (no height anywhere) the window is `fallbackHeight` from the top. The
 * overscan is the height of the screen the list scrolls in, however little of the list shows.
 */
export function usePageScrollWindow(list: HTMLElement | null, rowHeight: number, fallbackHeight: number) {
  const [span, setSpan] = useState({ firstRow: 0, rows: Math.ceil(fallbackHeight / rowHeight), screen: fallbackHeight });
  const height = useRef(rowHeight);
  const measure = useRef<(scrolled?: boolean) => void>(() => undefined);

  useLayoutEffect(() => {
    const element = list;
    if (!element) return;
    const clippers = scrollingAncestors(element);
    measure.current = (scrolled = false) => {
      let top = 0;
      let bottom = window.innerHeight;
      for (const clipper of clippers) {
        const box = clipper.getBoundingClientRect();
        if (box.height === 0) continue;
        top = Math.max(top, box.top);
        bottom = Math.min(bottom, box.bottom);
      }
      if (bottom <= 0) return;
      const own = element.getBoundingClientRect();
      const pitch = height.current;
      const firstRow = Math.floor(Math.max(0, top - own.top) / pitch);
      const rows = Math.ceil(Math.max(0, bottom - Math.max(top, own.top)) / pitch);
      const screen = bottom - top;
      const next = (old: typeof span) => (old.firstRow === firstRow && old.rows === rows && old.screen === screen ? old : { firstRow, rows, screen });
      // As a scroll of the list's own: drawn before the frame it shows is painted.
      if (scrolled) flushSync(() => setSpan(next));
      else setSpan(next);
    };
    const onChange = () => measure.current();
    const onScroll = () => measure.current(true);
    onChange();
    // Scroll events do not bubble: caught on their way down, they come from any scroller.
    document.addEventListener("scroll", onScroll, { capture: true, passive: true });
    window.addEventListener("resize", onChange);
    return () => {
      document.removeEventListener("scroll", onScroll, { capture: true });
      window.removeEventListener("resize", onChange);
    };
  }, [list]);
  // A new row height moves the rows under the same scroll position.
  useLayoutEffect(() => {
    height.current = rowHeight;
    measure.current();
  }, [rowHeight]);

  return { scrollTop: span.firstRow * rowHeight, viewport: span.rows * rowHeight, overscan: span.screen };
}
